// The notification area through the shell: Shell_NotifyIconW.
//
// The wide form throughout: the system's ANSI code page need not hold the program's Cyrillic
// tips and balloon texts. Each icon reports to its owner window with kTrayMessage (wParam: the
// icon's number at the shell, low word of lParam: what happened); the balloon's ends
// (NIN_BALLOONSHOW .. NIN_BALLOONUSERCLICK) go on as Event::TrayNotify with the program's id.
// When Explorer starts again (the "TaskbarCreated" broadcast) the icons are put back.
//
// The shell knows each icon by a number of its own, new at every Add: deleting an icon with a
// balloon shown makes the shell end that balloon (NIN_BALLOONHIDE, or a timeout or click under
// way) with a message that arrives after the call, perhaps after the same id was added again.
// That late end names the old number and is dropped, so it cannot take the fresh icon away.
//
// A shell that never tells the end of a balloon (Wine's takes it down in silence) is not waited
// for: as the classic shell keeps a balloon 10 to 30 seconds, a balloon not ended within that
// and some grace is taken down and reported as timed out, as the X11 backend does with a silent
// notification server.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/icon_handle.h"
#include "platform/win32/windows_api.h"
// windows_api.h first: it removes the macro that would rename a method of backend.h.
#include "platform/backend.h"

namespace platform::win32 {

class Tray final : public TrayService {
 public:
  // The owner windows' message for their icons' reports.
  static constexpr UINT kTrayMessage = WM_APP + 1;

  // What Shell_NotifyIconW does; tests stand in for the shell with one of their own.
  using Shell = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;

  // `handleOf` gives the system's handle of an owner window (nullptr: none), `clock` the backend's
  // time for the balloons' deadlines.
  Tray(std::function<HWND(WindowId)> handleOf, std::function<std::int64_t()> clock, Shell shell = Shell_NotifyIconW);
  ~Tray() override;
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Each returns false when refused: an icon that is (or is not) there, or the shell's refusal.
  bool Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Delete(WindowId owner, std::uint32_t id) override;
  bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
               BalloonIcon icon, int timeoutMilliseconds) override;
  // The same with the owner's handle and the time given, for tests.
  bool Add(WindowId owner, HWND ownerWindow, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8);
  bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
               BalloonIcon icon, int timeoutMilliseconds, std::int64_t now);

  // The window is going: its icons go too, without a report.
  void OwnerGone(WindowId owner);
  // A message to an owner window: kTrayMessage (queued as TrayNotify when it tells of a balloon)
  // or the shell's restart. False for any other message.
  bool HandleMessage(WindowId owner, UINT message, WPARAM wParam, LPARAM lParam, std::int64_t now,
                     std::deque<Event>& queue);
  // When the earliest balloon no shell ended is given up; -1: none.
  std::int64_t Deadline() const;
  // Ends and reports as timed out the balloons given up by `now`.
  void Expire(std::int64_t now, std::deque<Event>& queue);

  // What a balloon may take beyond the shell's own time: the classic shell shows it 10 to 30
  // seconds, after up to 2 seconds in a queue.
  static constexpr std::int64_t kMinShownMicroseconds = 10'000'000;
  static constexpr std::int64_t kMaxShownMicroseconds = 30'000'000;
  static constexpr std::int64_t kGraceMicroseconds = 4'000'000;

 private:
  struct Icon {
    WindowId owner = 0;
    HWND window = nullptr;
    std::uint32_t id = 0;
    UINT shellId = 0;  // the icon's number at the shell, new at each Add
    IconHandle handle;
    std::wstring tip;
    std::int64_t shownFor = 0;          // the balloon's time as the shell counts it
    std::int64_t balloonDeadline = -1;  // -1: no balloon waiting for its end
  };

  Icon* Find(WindowId owner, std::uint32_t id);
  Icon* FindAtShell(WindowId owner, WPARAM shellId);
  static NOTIFYICONDATAW DataFor(const Icon& icon);
  bool AddToShell(const Icon& icon);

  std::function<HWND(WindowId)> handleOf_;
  std::function<std::int64_t()> clock_;
  Shell shell_;
  UINT lastShellId_ = 0;
  UINT taskbarCreated_;
  std::vector<Icon> icons_;
};

}  // namespace platform::win32
