// The notification area: icons with a tip and balloon notices, reported back to their window.
#pragma once

#include <cstddef>

#include "winapi/windows_types.h"

namespace winapi {

// The shell's record of one icon, in the 488-byte layout that ends with dwInfoFlags.
struct NOTIFYICONDATAA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;  // NIF_*: which of the fields below the request carries
  UINT uCallbackMessage;
  HICON hIcon;
  char szTip[128];  // Windows-1251, NUL-terminated, like the two texts below
  DWORD dwState;
  DWORD dwStateMask;
  char szInfo[256];
  union {
    UINT uTimeout;  // milliseconds the balloon shows
    UINT uVersion;
  };
  char szInfoTitle[64];
  DWORD dwInfoFlags;  // NIIF_*: the balloon's picture
};
static_assert(sizeof(NOTIFYICONDATAA) == 488);
static_assert(offsetof(NOTIFYICONDATAA, cbSize) == 0);
static_assert(offsetof(NOTIFYICONDATAA, hWnd) == 4);
static_assert(offsetof(NOTIFYICONDATAA, uID) == 8);
static_assert(offsetof(NOTIFYICONDATAA, uFlags) == 12);
static_assert(offsetof(NOTIFYICONDATAA, uCallbackMessage) == 16);
static_assert(offsetof(NOTIFYICONDATAA, hIcon) == 20);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 24);
static_assert(offsetof(NOTIFYICONDATAA, dwState) == 152);
static_assert(offsetof(NOTIFYICONDATAA, dwStateMask) == 156);
static_assert(offsetof(NOTIFYICONDATAA, szInfo) == 160);
static_assert(offsetof(NOTIFYICONDATAA, uTimeout) == 416);
static_assert(offsetof(NOTIFYICONDATAA, uVersion) == 416);
static_assert(offsetof(NOTIFYICONDATAA, szInfoTitle) == 420);
static_assert(offsetof(NOTIFYICONDATAA, dwInfoFlags) == 484);

// Requests.
constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

// uFlags.
constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_STATE = 0x08;
constexpr UINT NIF_INFO = 0x10;

// dwInfoFlags: the balloon's picture in the low four bits.
constexpr DWORD NIIF_NONE = 0;
constexpr DWORD NIIF_INFO = 1;
constexpr DWORD NIIF_WARNING = 2;
constexpr DWORD NIIF_ERROR = 3;
constexpr DWORD NIIF_ICON_MASK = 0x0F;

// LParam of the callback message for the balloon's life.
constexpr int NIN_BALLOONSHOW = 0x402;
constexpr int NIN_BALLOONHIDE = 0x403;
constexpr int NIN_BALLOONTIMEOUT = 0x404;
constexpr int NIN_BALLOONUSERCLICK = 0x405;

// Adds, changes or deletes the icon (hWnd, uID). NIF_MESSAGE makes the icon's events reach
// hWnd as the message uCallbackMessage (WParam the id, LParam the event); NIF_INFO shows a
// balloon on the icon. Returns 0 when the desktop refuses: no notification area, an icon that
// is not there (or already is, for NIM_ADD), a record too small. Where the desktop's notices do
// not need the icon (Linux), the balloon of an icon refused for want of a tray host still shows,
// and its end still reaches hWnd as that icon's message.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

}  // namespace winapi
