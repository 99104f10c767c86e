// How long one change of the wanted rate takes, repaint included, on the headless backend, and how
// much heap the program holds once it has started. Prints the figures; never fails on them.
//
//   main_window_bench [changes]     (2000 by default)
//
// Targets: under 200 µs a change, under 4 MB of heap after start.
//
// Under valgrind's callgrind the timed written changes are dumped on their own (the dump named
// "written"), so that their instructions can be counted apart from the start.
#include <malloc.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/program.h"
#include "platform/headless/headless_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Summary {
  double mean = 0;
  double median = 0;
  double p95 = 0;
  double max = 0;
};

Summary Summarise(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  Summary s;
  s.mean = std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
  s.median = micros[micros.size() / 2];
  s.p95 = micros[micros.size() * 95 / 100];
  s.max = micros.back();
  return s;
}

void Print(const char* what, const Summary& s) {
  std::printf("%-52s mean %8.1f µs   median %8.1f µs   p95 %8.1f µs   max %8.1f µs\n", what, s.mean, s.median, s.p95,
              s.max);
}

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv) {
  const int changes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;

  platform::headless::HeadlessBackend& desktop = platform::headless::Install();
  const std::size_t heapBeforeStart = HeapInUse();
  std::unique_ptr<vcl::TApplication> application = baudora::StartProgram();
  application->ProcessMessages();  // the first round of the loop paints the revealed window
  const std::size_t heapAfterStart = HeapInUse();

  baudora::TForm1& form = *baudora::Form1;
  vcl::TComboBox& rate = *form.baud1;
  // Two presets whose UBRR differ, so that every change also runs the nested ubrrChange.
  const std::string presets[2] = {"9600", "115200"};
  const std::string ubrrFor[2] = {"25", "1"};

  // 1. The program writes the text; the box raises its change event, the loop repaints.
  auto change = [&](int i) {
    rate.SetText(presets[i % 2]);
    application->ProcessMessages();
  };
  for (int i = 0; i < 50; ++i) change(i);  // warm caches and the glyph tables
  std::vector<double> written;
  written.reserve(static_cast<std::size_t>(changes));
  CALLGRIND_ZERO_STATS;
  for (int i = 0; i < changes; ++i) {
    const Clock::time_point start = Clock::now();
    change(i);
    written.push_back(MicrosSince(start));
  }
  CALLGRIND_DUMP_STATS_AT("written");
  const bool writtenComputed = form.ubrr->Text() == ubrrFor[(changes - 1) % 2];

  // 2. The user steps through the list with Down and Up in the closed box: key events through the
  // backend's queue, the form's routing, the choice, the handlers and the repaint.
  rate.SetFocus();
  rate.SetText("9600");
  application->ProcessMessages();
  std::vector<double> keyed;
  keyed.reserve(static_cast<std::size_t>(changes));
  for (int i = 0; i < changes; ++i) {
    const int key = i % 2 == 0 ? platform::kKeyDown : platform::kKeyUp;
    const Clock::time_point start = Clock::now();
    desktop.KeyDown(key);
    desktop.KeyUp(key);
    application->ProcessMessages();
    keyed.push_back(MicrosSince(start));
  }
  const bool keyedComputed = rate.Text() == "9600" && form.ubrr->Text() == "25";

  std::printf("Baudora main window on the headless backend, %d changes of the wanted rate each\n", changes);
  Print("baud1 text written, handlers, repaint:", Summarise(written));
  Print("baud1 stepped with Down/Up keys, handlers, repaint:", Summarise(keyed));
  std::printf("heap in use after start: %.2f MB (%zu bytes; %zu of them before the program started)\n",
              static_cast<double>(heapAfterStart) / (1024.0 * 1024.0), heapAfterStart, heapBeforeStart);
  std::printf("targets: under 200 µs a change, under 4 MB of heap after start\n");
  if (!writtenComputed || !keyedComputed) {
    std::printf("warning: the changes did not all compute (UBRR reads %s, rate %s); the times above are suspect\n",
                form.ubrr->Text().c_str(), rate.Text().c_str());
  }

  application.reset();
  baudora::Form1 = nullptr;
  platform::Uninstall();
  return 0;
}
