#include "winapi/notify_icon.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/backend.h"
#include "runtime/codepage.h"
#include "vcl/forms/tray_messages.h"
#include "winapi/icons.h"

namespace winapi {

// The backend reports the balloon's end with the shell's own codes.
static_assert(NIN_BALLOONSHOW == platform::kTrayBalloonShow && NIN_BALLOONHIDE == platform::kTrayBalloonHide &&
              NIN_BALLOONTIMEOUT == platform::kTrayBalloonTimeout &&
              NIN_BALLOONUSERCLICK == platform::kTrayBalloonUserClick);

namespace {

// The one record of an icon: what it shows, so that a change of only its picture or only its tip
// can send both, and the message it reports with, which the owning form asks for. Dropped with
// the icon, with its window, and with the backend whose windows it belonged to.
//
// An icon that the desktop refused for want of a tray host keeps its record too: its balloon is
// a notice of its own there, and reports its end with the icon's message all the same.
struct IconState {
  HICON icon = 0;
  std::string tipUtf8;
  UINT message = 0;  // 0: reports nothing
  bool shown = false;
};

using Key = std::pair<platform::WindowId, UINT>;

std::uint32_t CallbackMessage(platform::WindowId owner, std::uint32_t id);
void WindowGone(platform::WindowId owner);

std::map<Key, IconState>& Icons() {
  static std::map<Key, IconState> icons;
  static std::uint64_t serial = 0;
  // The forms ask here for their icons' messages: set with the first icon, before which none has one.
  [[maybe_unused]] static const bool hooked = (vcl::SetTrayIconHooks({&CallbackMessage, &WindowGone}), true);
  // A new backend's windows are new windows, whatever their ids.
  if (serial != platform::InstallSerial()) {
    icons.clear();
    serial = platform::InstallSerial();
  }
  return icons;
}

std::uint32_t CallbackMessage(platform::WindowId owner, std::uint32_t id) {
  const auto& icons = Icons();
  auto it = icons.find({owner, id});
  return it == icons.end() ? 0 : it->second.message;
}

void WindowGone(platform::WindowId owner) {
  auto& icons = Icons();
  icons.erase(icons.lower_bound({owner, 0}), icons.upper_bound({owner, UINT32_MAX}));
}

// A text field of the record, up to its NUL or its end, as UTF-8.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return vcl::AnsiToUtf8(std::string_view(field, strnlen(field, N)));
}

platform::BalloonIcon BalloonIconOf(DWORD infoFlags) {
  switch (infoFlags & NIIF_ICON_MASK) {
    case NIIF_INFO:
      return platform::BalloonIcon::Info;
    case NIIF_WARNING:
      return platform::BalloonIcon::Warning;
    case NIIF_ERROR:
      return platform::BalloonIcon::Error;
    default:
      return platform::BalloonIcon::None;
  }
}

// Takes what the request carries into the icon's state.
void Apply(const NOTIFYICONDATAA& data, IconState& state) {
  if (data.uFlags & NIF_ICON) state.icon = data.hIcon;
  if (data.uFlags & NIF_TIP) state.tipUtf8 = FieldText(data.szTip);
  if (data.uFlags & NIF_MESSAGE) state.message = data.uCallbackMessage;
}

bool ShowBalloon(const NOTIFYICONDATAA& data) {
  return platform::Current().Tray().Balloon(data.hWnd, data.uID, FieldText(data.szInfoTitle), FieldText(data.szInfo),
                                            BalloonIconOf(data.dwInfoFlags), static_cast<int>(data.uTimeout));
}

BOOL Add(const NOTIFYICONDATAA& data) {
  IconState state;
  Apply(data, state);
  state.shown = platform::Current().Tray().Add(data.hWnd, data.uID, IconImageOf(state.icon), state.tipUtf8);
  auto [it, added] = Icons().try_emplace({data.hWnd, data.uID}, state);
  // An icon that is there already stays as it is.
  if (!added && it->second.shown && !state.shown) return 0;
  it->second = std::move(state);
  if (data.uFlags & NIF_INFO) ShowBalloon(data);
  return it->second.shown ? 1 : 0;
}

BOOL Modify(const NOTIFYICONDATAA& data) {
  bool done = true;
  if (data.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP)) {
    // The backend knows whether the icon is there; the message is only taken for one that is,
    // or for one that was refused for want of a tray host, whose balloon still reports.
    const auto it = Icons().find({data.hWnd, data.uID});
    IconState state = it == Icons().end() ? IconState{} : it->second;
    Apply(data, state);
    done = platform::Current().Tray().Modify(data.hWnd, data.uID, IconImageOf(state.icon), state.tipUtf8);
    if (done || (it != Icons().end() && !it->second.shown)) {
      state.shown = done;
      Icons()[{data.hWnd, data.uID}] = std::move(state);
    } else if (it != Icons().end()) {
      Icons().erase(it);
    }
  }
  if (data.uFlags & NIF_INFO) done = ShowBalloon(data) && done;
  return done ? 1 : 0;
}

BOOL Delete(const NOTIFYICONDATAA& data) {
  Icons().erase({data.hWnd, data.uID});
  return platform::Current().Tray().Delete(data.hWnd, data.uID) ? 1 : 0;
}

}  // namespace

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  if (!data || data->cbSize < sizeof(NOTIFYICONDATAA)) return 0;
  switch (message) {
    case NIM_ADD:
      return Add(*data);
    case NIM_MODIFY:
      return Modify(*data);
    case NIM_DELETE:
      return Delete(*data);
    default:
      return 0;
  }
}

}  // namespace winapi
