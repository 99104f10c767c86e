// Windows by handle: the cursor's place, the desktop window, and moving, sizing and showing a
// window of the program.
#pragma once

#include "winapi/windows_types.h"

namespace winapi {

// hWndInsertAfter of SetWindowPos.
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
inline constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);

// uFlags of SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// The cursor's position on the screen. FALSE (and *point unchanged) for a null pointer.
BOOL GetCursorPos(POINT* point);

// The window that stands for the whole screen. It is no window of the backend: GetWindowDC
// gives a device context for reading the screen from it, and SetWindowPos refuses it.
HWND GetDesktopWindow();

// Moves (unless SWP_NOMOVE), sizes (unless SWP_NOSIZE), shows (SWP_SHOWWINDOW, taking the focus
// unless SWP_NOACTIVATE) or hides (SWP_HIDEWINDOW) a window of the program. The stacking order is
// the backend's: its pop-up windows (hints, menus) always lie above the main windows, so
// HWND_TOPMOST needs nothing more and no other order is offered. FALSE when the window is not
// one of the program's or its kind takes no such request.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

}  // namespace winapi
