/*
 * Lets callers draw text and copy pixels through device context handles, which are plain addresses
 * cast to HDC and back. A handle is either a canvas, which can be drawn on and read, or the one
 * screen object, which can only be read and only while its count of open contexts is above zero.
 * The drawing functions turn the handle back into a canvas first, return 0 if there is none, and
 * leave the work to the canvas, the library's text routines or the backend's screen capture.
 */
#include "winapi/gdi.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "vcl/graphics/canvas.h"
#include "winapi/window_pos.h"

namespace winapi {

namespace {

using i64 = std::int64_t;

// A canvas's context is the canvas's address. The screen has one context of its own, handed out
// by every GetWindowDC of the desktop and counted, so that one given back reads nothing.
struct ScreenContext {
  int open = 0;
};

ScreenContext& TheScreen() {
  static ScreenContext screen;
  return screen;
}

HDC ScreenHandle() { return reinterpret_cast<HDC>(&TheScreen()); }

bool IsScreen(HDC dc) { return dc == ScreenHandle(); }

// Null comes back for the screen as well as for no context, which is how the drawing functions
// refuse to draw on the screen. Other values are cast as they are, so the canvas must still exist.
vcl::TCanvas* CanvasOf(HDC dc) {
  if (!dc || IsScreen(dc)) return nullptr;
  return reinterpret_cast<vcl::TCanvas*>(dc);
}

vcl::TRect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

void FromRect(const vcl::TRect& from, RECT& to) {
  to.left = from.left;
  to.top = from.top;
  to.right = from.right;
  to.bottom = from.bottom;
}

template <class Char>
std::basic_string_view<Char> TextOf(const Char* text, int count) {
  if (!text) return {};
  // With a negative count the text must end in a NUL, since its length is found by searching for
  // one.
  if (count < 0) return std::basic_string_view<Char>(text);
  return {text, static_cast<std::size_t>(count)};
}

}  // namespace

HDC CanvasDC(vcl::TCanvas& canvas) { return reinterpret_cast<HDC>(&canvas); }

HDC GetWindowDC(HWND window) {
  if (window != GetDesktopWindow()) return nullptr;
  ++TheScreen().open;
  return ScreenHandle();
}

int ReleaseDC(HWND, HDC dc) {
  // Canvas contexts are not counted, so giving one back returns 0; the zero test keeps the
  // unsigned-style count from dropping below none.
  if (!IsScreen(dc) || TheScreen().open == 0) return 0;
  --TheScreen().open;
  return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC source, int xSrc, int ySrc, DWORD rop) {
  vcl::TCanvas* target = CanvasOf(dest);
  if (!target || !source || rop != SRCCOPY) return 0;
  if (IsScreen(source) && TheScreen().open == 0) return 0;
  // Only the part that lands inside the destination's clip is copied (or read from the screen).
  const vcl::TRect clip = target->ClipRect();
  // The sums are made in 64 bits because x + cx may pass the range of int. A negative cx or cy
  // ends as an empty area below, which counts as success.
  const i64 left = std::max<i64>(x, clip.left), top = std::max<i64>(y, clip.top);
  const i64 right = std::min<i64>(i64{x} + cx, clip.right), bottom = std::min<i64>(i64{y} + cy, clip.bottom);
  if (right <= left || bottom <= top) return 1;
  const auto width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
  // The source corner moves by what the clip cut off: with x = -10 and a clip starting at 0, left
  // is 0 and reading starts at xSrc + 10.
  const i64 fromX = i64{xSrc} + (left - x), fromY = i64{ySrc} + (top - y);
  if (IsScreen(source)) {
    if (fromX < INT32_MIN || fromY < INT32_MIN || fromX + width > INT32_MAX || fromY + height > INT32_MAX) return 0;
    const vcl::TRect area = vcl::Bounds(static_cast<int>(fromX), static_cast<int>(fromY), width, height);
    const int stride = width * 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    // The capture goes to a buffer of its own, so a failed one leaves the destination untouched.
    if (!platform::Current().CaptureScreen(area, {pixels.data(), width, height, stride})) return 0;
    target->CopyPixels(static_cast<int>(left), static_cast<int>(top),
                       platform::PixelView{pixels.data(), width, height, stride}, {0, 0, width, height});
    return 1;
  }
  vcl::TCanvas& from = *CanvasOf(source);
  const platform::PixelView picture = from.Target();
  // The picture is addressed from its own corner, so the source canvas's origin is added: with an
  // origin of 20, column 5 is read from column 25.
  const i64 sx = fromX + from.Origin().x, sy = fromY + from.Origin().y;
  // Source pixels outside the picture are left out; far outside, nothing is left.
  if (sx >= picture.width || sy >= picture.height || sx + width <= 0 || sy + height <= 0) return 1;
  target->CopyPixels(static_cast<int>(left), static_cast<int>(top), picture,
                     vcl::Bounds(static_cast<int>(sx), static_cast<int>(sy), width, height));
  return 1;
}

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  vcl::TCanvas* canvas = CanvasOf(dc);
  if (!canvas || !rect) return 0;
  vcl::TRect r = ToRect(*rect);
  const int height = vcl::DrawTextAnsi(*canvas, vcl::AnsiString(TextOf(text, count)), r, format);
  if (format & DT_CALCRECT) FromRect(r, *rect);
  return height;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  vcl::TCanvas* canvas = CanvasOf(dc);
  if (!canvas || !rect) return 0;
  vcl::TRect r = ToRect(*rect);
  const int height = vcl::DrawTextWide(*canvas, vcl::WideString(TextOf(text, count)), r, format);
  if (format & DT_CALCRECT) FromRect(r, *rect);
  return height;
}

}  // namespace winapi
