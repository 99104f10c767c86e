// Measures the text boxes with big texts on the headless backend: keystrokes one by one through
// the form (each handled and painted as a user's would be), a 1 MB paste, and typing into it.
// Prints the times; judges nothing.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "vcl/controls/edit.h"
#include "vcl/forms/application.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  auto& desktop = platform::headless::Install();
  auto application = std::make_unique<vcl::TApplication>(nullptr);
  // The raw pointers are never deleted here: the application owns the form and the form owns the
  // edit, so destroying the application frees both.
  auto* form = new vcl::TForm(application.get());
  form->SetBounds(100, 100, 200, 60);
  auto* edit = new vcl::TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 121, 21);
  int changes = 0;
  edit->OnChange = [&](vcl::TObject*) { ++changes; };
  form->Show();
  application->ProcessMessages();
  // The keys sent later go to whichever control has the focus, so the box is clicked first, at a
  // point inside its 121 x 21 area.
  desktop.Click(edit->ClientToScreen({5, 10}));
  application->ProcessMessages();

  auto typeKeys = [&](int count) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
      desktop.TypeText(std::string(1, static_cast<char>('a' + i % 26)));
      // Runs once per key inside the timed loop, so repaints cannot merge across keystrokes.
      application->ProcessMessages();
    }
    return MillisecondsSince(start);
  };

  const double typed = typeKeys(10000);
  // Total milliseconds times 1000, over the count: 250 ms would print as 25.0 us each. The literal
  // 10000 must match the argument of typeKeys.
  std::printf("10000 keystrokes into an empty box: %.1f ms in all, %.1f us each\n", typed, typed * 1000 / 10000);

  // Filled before the clock starts, so building the 1,048,576 characters is not timed.
  desktop.Clipboard().SetText(std::string(1 << 20, '7'));
  Clock::time_point start = Clock::now();
  // Selecting everything makes the paste replace the letters typed earlier.
  desktop.KeyDown('A', {}, platform::kCtrl);
  desktop.KeyDown('V', {}, platform::kCtrl);
  application->ProcessMessages();
  std::printf("select all and paste 1 MB: %.1f ms\n", MillisecondsSince(start));

  start = Clock::now();
  desktop.KeyDown(platform::kKeyHome);
  application->ProcessMessages();
  // End also puts the caret after the last character, where the next round types.
  desktop.KeyDown(platform::kKeyEnd);
  application->ProcessMessages();
  std::printf("Home and End in 1 MB: %.3f ms\n", MillisecondsSince(start));

  const double intoBig = typeKeys(1000);
  std::printf("1000 keystrokes at the end of 1 MB: %.1f ms in all, %.1f us each\n", intoBig, intoBig * 1000 / 1000);
  std::printf("text length %zu, OnChange raised %d times\n", edit->Text().size(), changes);

  // Must follow the last use of edit, and precede Uninstall so that the controls go while the
  // backend is still installed.
  application.reset();
  platform::Uninstall();
  return 0;
}
