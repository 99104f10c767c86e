// Drives the notification area of the X11 backend directly, for the end-to-end tests of what the
// program itself cannot ask for (another picture, a balloon kind, a restarted tray).
//
// Reads commands from stdin, one a line, and prints one line for each answer and each event:
//   add ID [TIP]                        -> "add ID true|false"
//   modify ID COLOUR                    -> "modify ID true|false"   (COLOUR: RRGGBB of the disk)
//   delete ID                           -> "delete ID true|false"
//   balloon ID KIND MS TITLE<TAB>TEXT   -> "balloon ID true|false"  (KIND: none|info|warning|error;
//                                          "\n" in TEXT is a line break)
//   quit
// Events: "event ID CODE" (CODE as 0x404). The icon is a disk of magenta (FF00FF) on transparent.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/backend.h"

namespace {

platform::IconImage Disk(std::uint32_t rgb) {
  platform::IconImage image;
  image.width = image.height = 48;
  image.argb.resize(48 * 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const double distance = std::hypot(x + 0.5 - 24, y + 0.5 - 24);
      const double coverage = std::clamp(21.0 - distance, 0.0, 1.0);
      const auto alpha = static_cast<std::uint32_t>(std::lround(coverage * 255));
      image.argb[static_cast<std::size_t>(y) * 48 + x] = alpha << 24 | (rgb & 0xFFFFFF);
    }
  }
  return image;
}

platform::BalloonIcon KindOf(const std::string& name) {
  if (name == "info") return platform::BalloonIcon::Info;
  if (name == "warning") return platform::BalloonIcon::Warning;
  if (name == "error") return platform::BalloonIcon::Error;
  return platform::BalloonIcon::None;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

int main() {
  std::unique_ptr<platform::Backend> created = platform::CreateNativeBackend();
  if (!created) return 2;
  platform::Install(std::move(created));
  platform::Backend& backend = platform::Current();
  const platform::WindowId owner = backend.CreateWindow(platform::WindowKind::Main);
  std::printf("ready %u\n", owner);
  std::fflush(stdout);

  std::string pending;
  for (;;) {
    platform::Event event;
    // The driver has no descriptor in the backend's poll: it looks at its input every 10 ms.
    while (backend.WaitEvent(event, backend.NowMicroseconds() + 10'000)) {
      if (event.type == platform::Event::Type::TrayNotify) {
        std::printf("event %u 0x%X\n", event.trayId, event.trayCode);
        std::fflush(stdout);
      }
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
      std::uint32_t id = 0;
      words >> command >> id;
      if (command == "quit") {
        platform::Uninstall();
        return 0;
      }
      std::string rest;
      std::getline(words >> std::ws, rest);
      bool result = false;
      if (command == "add") {
        result = backend.Tray().Add(owner, id, Disk(0xFF00FF), rest);
      } else if (command == "modify") {
        result = backend.Tray().Modify(owner, id, Disk(static_cast<std::uint32_t>(std::stoul(rest, nullptr, 16))), "");
      } else if (command == "delete") {
        result = backend.Tray().Delete(owner, id);
      } else if (command == "balloon") {
        std::istringstream args(rest);
        std::string kind;
        int timeout = 0;
        args >> kind >> timeout;
        std::string texts;
        std::getline(args >> std::ws, texts);
        const std::size_t tab = texts.find('\t');
        const std::string title = texts.substr(0, tab);
        const std::string text = tab == std::string::npos ? "" : Unescape(texts.substr(tab + 1));
        result = backend.Tray().Balloon(owner, id, title, text, KindOf(kind), timeout);
      } else {
        continue;
      }
      std::printf("%s %u %s\n", command.c_str(), id, Bool(result));
      std::fflush(stdout);
    }
  }
  platform::Uninstall();
  return 0;
}
