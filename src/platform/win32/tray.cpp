#include "platform/win32/tray.h"

#include <algorithm>
#include <utility>

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

// The shell shows an icon it is given, or nothing: a missing picture gets the system's default.
HICON ShownIcon(const IconHandle& handle) { return handle ? handle.get() : LoadIconW(nullptr, IDI_APPLICATION); }

DWORD BalloonFlags(BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::Info:
      return NIIF_INFO;
    case BalloonIcon::Warning:
      return NIIF_WARNING;
    case BalloonIcon::Error:
      return NIIF_ERROR;
    case BalloonIcon::None:
      break;
  }
  return NIIF_NONE;
}

}  // namespace

Tray::Tray(std::function<HWND(WindowId)> handleOf, std::function<std::int64_t()> clock, Shell shell)
    : handleOf_(std::move(handleOf)),
      clock_(std::move(clock)),
      shell_(std::move(shell)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {}

Tray::~Tray() {
  for (const Icon& icon : icons_) {
    NOTIFYICONDATAW data = DataFor(icon);
    shell_(NIM_DELETE, &data);
  }
}

Tray::Icon* Tray::Find(WindowId owner, std::uint32_t id) {
  auto it = std::find_if(icons_.begin(), icons_.end(),
                         [&](const Icon& icon) { return icon.owner == owner && icon.id == id; });
  return it == icons_.end() ? nullptr : &*it;
}

Tray::Icon* Tray::FindAtShell(WindowId owner, WPARAM shellId) {
  auto it = std::find_if(icons_.begin(), icons_.end(),
                         [&](const Icon& icon) { return icon.owner == owner && WPARAM{icon.shellId} == shellId; });
  return it == icons_.end() ? nullptr : &*it;
}

NOTIFYICONDATAW Tray::DataFor(const Icon& icon) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = icon.window;
  data.uID = icon.shellId;
  return data;
}

bool Tray::AddToShell(const Icon& icon) {
  NOTIFYICONDATAW data = DataFor(icon);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = ShownIcon(icon.handle);
  CopyToField(icon.tip, data.szTip, std::size(data.szTip));
  return shell_(NIM_ADD, &data) != FALSE;
}

bool Tray::Add(WindowId owner, std::uint32_t id, const IconImage& image, const std::string& tipUtf8) {
  return Add(owner, handleOf_(owner), id, image, tipUtf8);
}

bool Tray::Add(WindowId owner, HWND ownerWindow, std::uint32_t id, const IconImage& image, const std::string& tipUtf8) {
  if (!ownerWindow || Find(owner, id)) return false;
  // Never 0, nor the number of an icon deleted lately (the counter wraps after 4 billion adds).
  if (++lastShellId_ == 0) lastShellId_ = 1;
  Icon icon{owner, ownerWindow, id, lastShellId_, IconFromImage(image), ToWide(tipUtf8)};
  if (!AddToShell(icon)) return false;
  icons_.push_back(std::move(icon));
  return true;
}

bool Tray::Modify(WindowId owner, std::uint32_t id, const IconImage& image, const std::string& tipUtf8) {
  Icon* icon = Find(owner, id);
  if (!icon) return false;
  IconHandle handle = IconFromImage(image);
  const std::wstring tip = ToWide(tipUtf8);
  NOTIFYICONDATAW data = DataFor(*icon);
  data.uFlags = NIF_ICON | NIF_TIP;
  data.hIcon = ShownIcon(handle);
  CopyToField(tip, data.szTip, std::size(data.szTip));
  if (!shell_(NIM_MODIFY, &data)) return false;
  // The old picture goes only once the shell has the new one.
  icon->handle = std::move(handle);
  icon->tip = tip;
  return true;
}

bool Tray::Delete(WindowId owner, std::uint32_t id) {
  Icon* icon = Find(owner, id);
  if (!icon) return false;
  NOTIFYICONDATAW data = DataFor(*icon);
  const bool removed = shell_(NIM_DELETE, &data) != FALSE;
  // Gone from our list either way: a shell that lost it has nothing left to remove.
  icons_.erase(icons_.begin() + (icon - icons_.data()));
  return removed;
}

bool Tray::Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
                   BalloonIcon balloonIcon, int timeoutMilliseconds) {
  return Balloon(owner, id, titleUtf8, textUtf8, balloonIcon, timeoutMilliseconds, clock_());
}

bool Tray::Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
                   BalloonIcon balloonIcon, int timeoutMilliseconds, std::int64_t now) {
  Icon* icon = Find(owner, id);
  if (!icon) return false;
  NOTIFYICONDATAW data = DataFor(*icon);
  data.uFlags = NIF_INFO;
  // An empty text would take a shown balloon away instead of showing one.
  const std::wstring text = textUtf8.empty() ? std::wstring(L" ") : ToWide(textUtf8);
  CopyToField(text, data.szInfo, std::size(data.szInfo));
  CopyToField(ToWide(titleUtf8), data.szInfoTitle, std::size(data.szInfoTitle));
  data.dwInfoFlags = BalloonFlags(balloonIcon);
  // Read by the shells before Vista; later ones take the system's accessibility timeout.
  data.uTimeout = static_cast<UINT>(std::clamp(timeoutMilliseconds, 0, 60'000));
  if (!shell_(NIM_MODIFY, &data)) return false;
  icon->shownFor =
      std::clamp<std::int64_t>(std::int64_t{timeoutMilliseconds} * 1000, kMinShownMicroseconds, kMaxShownMicroseconds);
  icon->balloonDeadline = now + icon->shownFor + kGraceMicroseconds;
  return true;
}

std::int64_t Tray::Deadline() const {
  std::int64_t earliest = -1;
  for (const Icon& icon : icons_) {
    if (icon.balloonDeadline >= 0 && (earliest < 0 || icon.balloonDeadline < earliest)) {
      earliest = icon.balloonDeadline;
    }
  }
  return earliest;
}

void Tray::Expire(std::int64_t now, std::deque<Event>& queue) {
  for (Icon& icon : icons_) {
    if (icon.balloonDeadline < 0 || icon.balloonDeadline > now) continue;
    icon.balloonDeadline = -1;
    // An empty text takes a balloon down.
    NOTIFYICONDATAW data = DataFor(icon);
    data.uFlags = NIF_INFO;
    shell_(NIM_MODIFY, &data);
    Event event;
    event.type = Event::Type::TrayNotify;
    event.window = icon.owner;
    event.trayId = icon.id;
    event.trayCode = kTrayBalloonTimeout;
    queue.push_back(std::move(event));
  }
}

void Tray::OwnerGone(WindowId owner) {
  std::erase_if(icons_, [this, owner](const Icon& icon) {
    if (icon.owner != owner) return false;
    NOTIFYICONDATAW data = DataFor(icon);
    shell_(NIM_DELETE, &data);
    return true;
  });
}

bool Tray::HandleMessage(WindowId owner, UINT message, WPARAM wParam, LPARAM lParam, std::int64_t now,
                         std::deque<Event>& queue) {
  if (message == kTrayMessage) {
    const int code = LOWORD(lParam);
    // A number no icon has now is an icon deleted since: its late news are not the new one's.
    Icon* icon = FindAtShell(owner, wParam);
    if (icon && code >= kTrayBalloonShow && code <= kTrayBalloonUserClick) {
      // Shown (perhaps after waiting behind others): its time counts from now. Any other code
      // is its end.
      if (code != kTrayBalloonShow) {
        icon->balloonDeadline = -1;
      } else if (icon->balloonDeadline >= 0) {
        icon->balloonDeadline = now + icon->shownFor + kGraceMicroseconds;
      }
      Event event;
      event.type = Event::Type::TrayNotify;
      event.window = owner;
      event.trayId = icon->id;
      event.trayCode = code;
      queue.push_back(std::move(event));
    }
    return true;
  }
  if (taskbarCreated_ != 0 && message == taskbarCreated_) {
    for (const Icon& icon : icons_) {
      if (icon.owner == owner) AddToShell(icon);
    }
    return true;
  }
  return false;
}

}  // namespace platform::win32
