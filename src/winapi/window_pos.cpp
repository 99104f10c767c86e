#include "winapi/window_pos.h"

#include "platform/backend.h"
#include "vcl/forms/application.h"

namespace winapi {

namespace {
// Above every id a backend hands out in practice, and none of the HWND_ constants.
constexpr HWND kDesktopWindow = 0xFFFF0010u;
}  // namespace

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  const platform::Point p = platform::Current().CursorPos();
  point->x = p.x;
  point->y = p.y;
  return 1;
}

HWND GetDesktopWindow() { return kDesktopWindow; }

BOOL SetWindowPos(HWND window, HWND /*insertAfter*/, int x, int y, int cx, int cy, UINT flags) {
  if (window == 0 || window == kDesktopWindow || !vcl::Application) return 0;
  vcl::TNativeWindow* target = vcl::Application->WindowOf(window);
  if (!target) return 0;
  vcl::TWindowPlacement placement;
  if ((flags & SWP_NOMOVE) == 0) placement.position = platform::Point{x, y};
  if ((flags & SWP_NOSIZE) == 0) placement.size = platform::Size{cx, cy};
  placement.show = (flags & SWP_SHOWWINDOW) != 0;
  placement.hide = (flags & SWP_HIDEWINDOW) != 0 && !placement.show;
  placement.activate = placement.show && (flags & SWP_NOACTIVATE) == 0;
  return target->PlaceWindow(placement) ? 1 : 0;
}

}  // namespace winapi
