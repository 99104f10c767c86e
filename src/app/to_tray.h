// The program's one notification-area icon and the balloon notices shown from it.
#pragma once

#include <cstdint>

#include "vcl/core/message.h"
#include "vcl/core/types.h"
#include "winapi/notify_icon.h"

namespace baudora {

// The message the shell sends Form1 for events on the icon: LParam the event, WParam the id.
inline constexpr std::uint32_t WM_TRAYNOTIFY = vcl::WM_USER + 222;
static_assert(WM_TRAYNOTIFY == 0x04DE);

// The record every call fills and hands to the shell. A field that a call does not write keeps
// what the last call left in it. Zero at start, never reset.
extern winapi::NOTIFYICONDATAA TrayIconData;

// Fills the record for icon 1 of Form1 (whose window is created first if need be) with the
// picture IconKind chooses and the tip, then Action 0 adds the icon, 1 changes it, 2 removes it;
// any other action sends nothing.
//   IconKind 0, 1: the program's icons "pn", "pw" (it has none: no picture); 2 error, 3 question,
//   4 warning, 5 information (the system's pictures); any other kind keeps the last picture.
void TrayIcon(std::int16_t IconKind, std::int16_t Action, vcl::AnsiString Tip);

// Shows a balloon on whatever icon the last TrayIcon addressed. InfoKind 0 none, 1 information,
// 2 error, 3 warning; any other kind keeps the last balloon's picture.
void TrayBalloon(std::int16_t InfoKind, vcl::AnsiString Text, vcl::AnsiString Title);

}  // namespace baudora
