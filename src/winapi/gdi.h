// Drawing by device context: text in a rectangle, copying pixels between pictures and from the
// screen. A device context is a canvas of the component library (a bitmap's, a window's) or the
// screen itself, which only the desktop window's GetWindowDC gives.
#pragma once

#include "vcl/graphics/draw_text.h"
#include "winapi/windows_types.h"

namespace vcl {
class TCanvas;
}

namespace winapi {

// The text rules of the component library's DrawText, under their usual names.
using vcl::DT_BOTTOM;
using vcl::DT_CALCRECT;
using vcl::DT_CENTER;
using vcl::DT_END_ELLIPSIS;
using vcl::DT_EXPANDTABS;
using vcl::DT_LEFT;
using vcl::DT_NOCLIP;
using vcl::DT_NOPREFIX;
using vcl::DT_RIGHT;
using vcl::DT_SINGLELINE;
using vcl::DT_VCENTER;
using vcl::DT_WORDBREAK;

// Raster operation of BitBlt: the source as it is. The only one offered.
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// The device context of a canvas (what a canvas's Handle is). It draws with the canvas's font,
// pen and brush, at its origin and inside its clip, and lives as long as the canvas.
HDC CanvasDC(vcl::TCanvas& canvas);

// A device context for reading the whole screen, for the desktop window only (0 for any other:
// the program's own windows are drawn through their canvases). Give it back with ReleaseDC.
HDC GetWindowDC(HWND window);
// 1 when `dc` came from GetWindowDC and was not given back yet, else 0.
int ReleaseDC(HWND window, HDC dc);

// Copies cx x cy pixels from (xSrc, ySrc) of `source` to (x, y) of `dest`; only SRCCOPY.
// Pixels outside the source picture are left out. From the screen this copies what the screen
// shows now (the backend's screen capture). Under a compositor that is the picture the
// compositor last put on the screen: translucent windows already blended with what lies below
// them, and a window mapped, moved or hidden a moment ago perhaps not yet. Where the screen
// cannot be read (an X server that refuses the request, XWayland), FALSE and `dest` unchanged.
BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC source, int xSrc, int ySrc, DWORD rop);

// Text in a rectangle, `count` characters (-1: up to the terminating NUL), with the DT_ rules of
// vcl/graphics/draw_text.h in the context's font and font colour, the background of each line
// filled with the context's brush unless it is clear. With DT_CALCRECT only measures: `rect` keeps its left
// and top and gets the text's right and bottom. Returns the height of the text, 0 when nothing
// could be drawn (no context, no rectangle, the screen's context).
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

}  // namespace winapi
