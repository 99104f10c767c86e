/*
 * Drives one notification-area icon through a single shared record that is filled and then handed
 * to the shell. TrayIcon sets the window and id that identify the icon; TrayBalloon reuses them,
 * so an icon must be added before a balloon can show. The About click runs the full sequence:
 * remove, add, then balloon.
 */
#include "app/to_tray.h"

#include <algorithm>
#include <cstring>

#include "app/main_form.h"
#include "winapi/icons.h"

namespace baudora {

winapi::NOTIFYICONDATAA TrayIconData{};
static_assert(sizeof(TrayIconData) == 488);

namespace {

constexpr winapi::UINT kIconId = 1;
constexpr winapi::UINT kBalloonMilliseconds = 5000;

// Copies at most N - 1 characters of `text` (up to a NUL in it) and a NUL; what lies beyond the
// NUL stays as it was.
template <std::size_t N>
void CopyText(char (&field)[N], const vcl::AnsiString& text) {
  // A 4-character field given "abcdef" stores "abc" and the NUL.
  const std::size_t length = std::min(strnlen(text.c_str(), text.size()), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

}  // namespace

void TrayIcon(std::int16_t IconKind, std::int16_t Action, vcl::AnsiString Tip) {
  using namespace winapi;
  TrayIconData.cbSize = sizeof(TrayIconData);
  // The shell finds an icon by window and id together, so later changes and removal must pass the
  // same pair.
  TrayIconData.hWnd = Form1 ? Form1->Handle() : 0;
  TrayIconData.uID = kIconId;
  // Set afresh on each call, since TrayBalloon leaves only NIF_INFO here.
  TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  TrayIconData.uCallbackMessage = WM_TRAYNOTIFY;
  switch (IconKind) {
    case 0:
      TrayIconData.hIcon = LoadIconA(HInstance, "pn");
      break;
    case 1:
      TrayIconData.hIcon = LoadIconA(HInstance, "pw");
      break;
    case 2:
      TrayIconData.hIcon = LoadIconA(0, IDI_ERROR);
      break;
    case 3:
      TrayIconData.hIcon = LoadIconA(0, IDI_QUESTION);
      break;
    case 4:
      TrayIconData.hIcon = LoadIconA(0, IDI_WARNING);
      break;
    case 5:
      TrayIconData.hIcon = LoadIconA(0, IDI_INFORMATION);
      break;
    default:
      break;
  }
  CopyText(TrayIconData.szTip, Tip);
  switch (Action) {
    case 0:
      Shell_NotifyIconA(NIM_ADD, &TrayIconData);
      break;
    case 1:
      Shell_NotifyIconA(NIM_MODIFY, &TrayIconData);
      break;
    case 2:
      // Picture and tip play no part in removal. The result is ignored, so removing an absent icon
      // does nothing.
      Shell_NotifyIconA(NIM_DELETE, &TrayIconData);
      break;
    default:
      break;
  }
}

void TrayBalloon(std::int16_t InfoKind, vcl::AnsiString Text, vcl::AnsiString Title) {
  using namespace winapi;
  TrayIconData.cbSize = sizeof(TrayIconData);
  // With this flag alone the shell takes just the balloon fields, and the icon keeps its picture,
  // tip and callback message.
  TrayIconData.uFlags = NIF_INFO;
  CopyText(TrayIconData.szInfo, Text);
  TrayIconData.uTimeout = kBalloonMilliseconds;
  CopyText(TrayIconData.szInfoTitle, Title);
  // The kinds run none, information, error, warning; the shell numbers error and warning the
  // other way round.
  switch (InfoKind) {
    case 0:
      TrayIconData.dwInfoFlags = NIIF_NONE;
      break;
    case 1:
      TrayIconData.dwInfoFlags = NIIF_INFO;
      break;
    case 2:
      TrayIconData.dwInfoFlags = NIIF_ERROR;
      break;
    case 3:
      TrayIconData.dwInfoFlags = NIIF_WARNING;
      break;
    default:
      break;
  }
  // A balloon is a change to an existing icon, hence NIM_MODIFY; without that icon the call fails
  // and nothing appears.
  Shell_NotifyIconA(NIM_MODIFY, &TrayIconData);
}

}  // namespace baudora
