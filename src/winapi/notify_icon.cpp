#include "winapi/notify_icon.h"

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

// What an icon shows, so that a change of only its picture or only its tip can send both.
struct IconState {
  HICON icon = 0;
  std::string tipUtf8;
};

std::map<std::pair<HWND, UINT>, IconState>& Icons() {
  static std::map<std::pair<HWND, UINT>, IconState> icons;
  return icons;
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
}

bool ShowBalloon(const NOTIFYICONDATAA& data) {
  return platform::Current().Tray().Balloon(data.hWnd, data.uID, FieldText(data.szInfoTitle), FieldText(data.szInfo),
                                            BalloonIconOf(data.dwInfoFlags), static_cast<int>(data.uTimeout));
}

BOOL Add(const NOTIFYICONDATAA& data) {
  IconState state;
  Apply(data, state);
  if (!platform::Current().Tray().Add(data.hWnd, data.uID, IconImageOf(state.icon), state.tipUtf8)) return 0;
  Icons()[{data.hWnd, data.uID}] = std::move(state);
  if (data.uFlags & NIF_MESSAGE) vcl::SetTrayCallbackMessage(data.hWnd, data.uID, data.uCallbackMessage);
  if (data.uFlags & NIF_INFO) ShowBalloon(data);
  return 1;
}

BOOL Modify(const NOTIFYICONDATAA& data) {
  bool done = true;
  if (data.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP)) {
    // The backend knows whether the icon is there; the message is only taken for one that is.
    IconState state = Icons()[{data.hWnd, data.uID}];
    Apply(data, state);
    done = platform::Current().Tray().Modify(data.hWnd, data.uID, IconImageOf(state.icon), state.tipUtf8);
    if (done) {
      Icons()[{data.hWnd, data.uID}] = std::move(state);
      if (data.uFlags & NIF_MESSAGE) vcl::SetTrayCallbackMessage(data.hWnd, data.uID, data.uCallbackMessage);
    } else {
      Icons().erase({data.hWnd, data.uID});
    }
  }
  if (data.uFlags & NIF_INFO) done = ShowBalloon(data) && done;
  return done ? 1 : 0;
}

BOOL Delete(const NOTIFYICONDATAA& data) {
  Icons().erase({data.hWnd, data.uID});
  vcl::ForgetTrayCallbackMessage(data.hWnd, data.uID);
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
