// Drives the X11 backend's AT-SPI bridge with a small tree of its own, for the end-to-end tests of
// the bridge's protocol without the program: a window (frame) "Driver window" holding a label
// "Clock, Hz" that names an editable box (text "16000000"), a spin button "UBRR" (value 103 of
// 0..4095), a check box "Double speed" with a "click" action, and a read-only live result box.
// The window is painted dark teal (00 60 60) and placed at 200,150 (400x240).
//
// Reads commands from stdin, one a line:
//   ping                 -> "pong"
//   focus ID             the program moves the focus to ID (a Focus event)
//   type ID TEXT         the program replaces the text of ID (removed and inserted events)
//   flood N              N text events at once (a registry that reads nothing must not matter)
//   quit
// Prints "ready WINDOW", "listening true|false" whenever that changes, "moved X Y" when the window
// moved, and "client ..." for each request a client made: "client settext ID TEXT", "client
// setvalue ID VALUE", "client action ID INDEX", "client focus ID", "client selection ID START END".
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace {

using platform::AccessibleEvent;
using platform::AccessibleId;
using platform::AccessibleInfo;
using platform::AccessibleRole;

enum : AccessibleId { kApp = 1, kFrame = 2, kLabel = 3, kClock = 4, kUbrr = 5, kDouble = 6, kResult = 7 };

constexpr platform::Rect kWindow{200, 150, 600, 390};

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class FakeTree final : public platform::AccessibleTree {
 public:
  explicit FakeTree(platform::AccessibilityService& service) : service_(service) {}

  platform::Point origin{kWindow.left, kWindow.top};
  AccessibleId focused = kClock;
  std::string clock = "16000000";
  double ubrr = 103;
  bool doubled = false;
  std::string result = "Error 0.2%";

  AccessibleId Root() override { return kApp; }

  std::optional<AccessibleInfo> Describe(AccessibleId id) override {
    using namespace platform;
    AccessibleInfo info;
    info.id = id;
    const std::uint32_t shown = kAccEnabled | kAccVisible | kAccShowing;
    auto at = [this](int left, int top, int width, int height) {
      return Rect{origin.x + left, origin.y + top, origin.x + left + width, origin.y + top + height};
    };
    auto focus = [this, id](std::uint32_t states) {
      return states | kAccFocusable | (focused == id ? kAccFocused : 0u);
    };
    switch (id) {
      case kApp:
        info.role = AccessibleRole::Application;
        info.name = "atspi-driver";
        info.children = {kFrame};
        break;
      case kFrame:
        info.role = AccessibleRole::Frame;
        info.name = "Driver window";
        info.states = shown | kAccActive;
        info.extents = at(0, 0, kWindow.Width(), kWindow.Height());
        info.parent = kApp;
        info.children = {kLabel, kClock, kUbrr, kDouble, kResult};
        break;
      case kLabel:
        info.role = AccessibleRole::Label;
        info.name = "Clock, Hz";
        info.states = shown;
        info.extents = at(10, 10, 120, 20);
        info.parent = kFrame;
        info.labelFor = {kClock};
        break;
      case kClock:
        info.role = AccessibleRole::Text;
        info.name = "Clock, Hz";
        info.states = focus(shown | kAccEditable | kAccSingleLine);
        info.extents = at(140, 10, 150, 22);
        info.parent = kFrame;
        info.text = AccessibleText{clock, static_cast<int>(clock.size()), 0, 0, true};
        info.labelledBy = {kLabel};
        break;
      case kUbrr: {
        info.role = AccessibleRole::SpinButton;
        info.name = "UBRR";
        info.states = focus(shown | kAccEditable | kAccSingleLine);
        info.extents = at(140, 50, 80, 22);
        info.parent = kFrame;
        const std::string text = std::to_string(static_cast<int>(ubrr));
        info.text = AccessibleText{text, 0, 0, 0, true};
        info.value = AccessibleValue{ubrr, 0, 4095, 1};
        break;
      }
      case kDouble:
        info.role = AccessibleRole::CheckBox;
        info.name = "Double speed";
        info.states = focus(shown | kAccCheckable | (doubled ? kAccChecked : 0u));
        info.extents = at(10, 90, 150, 20);
        info.parent = kFrame;
        info.actions = {"click"};
        break;
      case kResult:
        info.role = AccessibleRole::Text;
        info.name = "Result";
        info.states = shown | kAccReadOnly | kAccSingleLine;
        info.extents = at(10, 130, 380, 22);
        info.parent = kFrame;
        info.text = AccessibleText{result, 0, 0, 0, false};
        info.live = "polite";
        break;
      default:
        return std::nullopt;
    }
    return info;
  }

  bool SetText(AccessibleId id, const std::string& utf8) override {
    if (id != kClock) return false;
    Say("client settext " + std::to_string(id) + " " + utf8);
    Replace(utf8);
    return true;
  }

  bool SetValue(AccessibleId id, double value) override {
    if (id != kUbrr || value < 0 || value > 4095) return false;
    Say("client setvalue " + std::to_string(id) + " " + std::to_string(static_cast<int>(value)));
    ubrr = value;
    Send({AccessibleEvent::Kind::ValueChanged, kUbrr});
    return true;
  }

  bool DoAction(AccessibleId id, int index) override {
    if (id != kDouble || index != 0) return false;
    Say("client action " + std::to_string(id) + " " + std::to_string(index));
    doubled = !doubled;
    AccessibleEvent event{AccessibleEvent::Kind::StateChanged, kDouble};
    event.state = platform::kAccChecked;
    event.on = doubled;
    Send(event);
    return true;
  }

  bool Focus(AccessibleId id) override {
    if (id != kClock && id != kUbrr && id != kDouble) return false;
    Say("client focus " + std::to_string(id));
    MoveFocus(id);
    return true;
  }

  bool SetSelection(AccessibleId id, int start, int end) override {
    if (id != kClock) return false;
    Say("client selection " + std::to_string(id) + " " + std::to_string(start) + " " + std::to_string(end));
    return true;
  }

  void MoveFocus(AccessibleId id) {
    AccessibleEvent lost{AccessibleEvent::Kind::StateChanged, focused};
    lost.state = platform::kAccFocused;
    focused = id;
    Send(lost);
    Send({AccessibleEvent::Kind::Focus, id});
  }

  void Replace(const std::string& utf8) {
    AccessibleEvent removed{AccessibleEvent::Kind::TextRemoved, kClock};
    removed.text = clock;
    clock = utf8;
    AccessibleEvent inserted{AccessibleEvent::Kind::TextInserted, kClock};
    inserted.text = clock;
    Send(removed);
    Send(inserted);
  }

  void Send(const AccessibleEvent& event) {
    if (service_.Listening()) service_.Notify(event);
  }

 private:
  platform::AccessibilityService& service_;
};

void Paint(platform::Backend& backend, platform::WindowId window) {
  const int width = kWindow.Width(), height = kWindow.Height();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = 0x60;  // blue
    pixels[i + 1] = 0x60;
    pixels[i + 2] = 0x00;
  }
  backend.Present(window, {pixels.data(), width, height, width * 3}, {0, 0, width, height});
}

}  // namespace

int main() {
  std::unique_ptr<platform::Backend> created = platform::CreateNativeBackend();
  if (!created) return 2;
  platform::Install(std::move(created));
  platform::Backend& backend = platform::Current();
  platform::AccessibilityService& service = backend.Accessibility();
  FakeTree tree(service);
  service.SetTree(&tree);

  const platform::WindowId window = backend.CreateWindow(platform::WindowKind::Main);
  backend.SetTitle(window, "Driver window");
  backend.SetBounds(window, kWindow);
  backend.Show(window, true);
  Paint(backend, window);
  Say("ready " + std::to_string(window));

  bool listening = false;
  std::string pending;
  for (;;) {
    platform::Event event;
    // The driver has no descriptor in the backend's poll: it looks at its input every 10 ms.
    while (backend.WaitEvent(event, backend.NowMicroseconds() + 10'000)) {
      if (event.type == platform::Event::Type::Expose) Paint(backend, window);
      if (event.type == platform::Event::Type::Moved) {
        tree.origin = event.pos;
        Say("moved " + std::to_string(event.pos.x) + " " + std::to_string(event.pos.y));
      }
    }
    if (service.Listening() != listening) {
      listening = service.Listening();
      Say(std::string("listening ") + (listening ? "true" : "false"));
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::istringstream words(line);
      std::string command;
      words >> command;
      std::string rest;
      if (command == "ping") {
        Say("pong");
      } else if (command == "focus") {
        AccessibleId id = 0;
        words >> id;
        tree.MoveFocus(id);
      } else if (command == "type") {
        AccessibleId id = 0;
        words >> id;
        std::getline(words >> std::ws, rest);
        tree.Replace(rest);
      } else if (command == "flood") {
        int count = 0;
        words >> count;
        for (int i = 0; i < count; ++i) tree.Replace(std::string(200, static_cast<char>('a' + i % 26)));
        Say("flooded");
      } else if (command == "quit") {
        service.SetTree(nullptr);
        platform::Uninstall();
        return 0;
      }
    }
  }
  service.SetTree(nullptr);
  platform::Uninstall();
  return 0;
}
