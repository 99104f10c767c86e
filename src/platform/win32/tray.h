// The notification area through the shell: Shell_NotifyIconW.
//
// The wide form throughout: the system's ANSI code page need not hold the program's Cyrillic
// tips and balloon texts. Each icon reports to its owner window with kTrayMessage (wParam: the
// icon's id, low word of lParam: what happened); the balloon's ends (NIN_BALLOONSHOW ..
// NIN_BALLOONUSERCLICK) go on as Event::TrayNotify. When Explorer starts again (the
// "TaskbarCreated" broadcast) the icons are put back.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/win32/icon_handle.h"
#include "platform/win32/windows_api.h"
// windows_api.h first: it removes the macro that would rename a method of backend.h.
#include "platform/backend.h"

namespace platform::win32 {

class Tray {
 public:
  // The owner windows' message for their icons' reports.
  static constexpr UINT kTrayMessage = WM_APP + 1;

  Tray();
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Each returns false when refused: an icon that is (or is not) there, or the shell's refusal.
  bool Add(WindowId owner, HWND ownerWindow, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8);
  bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8);
  bool Delete(WindowId owner, std::uint32_t id);
  bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
               BalloonIcon icon, int timeoutMilliseconds);

  // The window is going: its icons go too, without a report.
  void OwnerGone(WindowId owner);
  // A message to an owner window: kTrayMessage (queued as TrayNotify when it tells of a balloon)
  // or the shell's restart. False for any other message.
  bool HandleMessage(WindowId owner, UINT message, WPARAM wParam, LPARAM lParam, std::deque<Event>& queue);

 private:
  struct Icon {
    WindowId owner = 0;
    HWND window = nullptr;
    std::uint32_t id = 0;
    IconHandle handle;
    std::wstring tip;
  };

  Icon* Find(WindowId owner, std::uint32_t id);
  static NOTIFYICONDATAW DataFor(const Icon& icon);
  static bool AddToShell(const Icon& icon);

  UINT taskbarCreated_;
  std::vector<Icon> icons_;
};

}  // namespace platform::win32
