#include "platform/win32/native_window.h"

#include <algorithm>

#include "platform/win32/cursors.h"
#include "platform/win32/shape_region.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"BaudoraWindow";

// The one window class of the program, registered on first use (Windows keeps it per process).
const wchar_t* WindowClass(WNDPROC procedure) {
  static const ATOM atom = [procedure] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Double clicks as their own messages: the second press of one is WM_xBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = nullptr;        // WM_SETCURSOR sets the window's own
    wc.hbrBackground = nullptr;  // the kept picture paints everything: no erasing, no flicker
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc);
  }();
  return atom ? kClassName : nullptr;
}

HWND CreateHandle(WindowKind kind, WNDPROC procedure, void* creator) {
  const wchar_t* windowClass = WindowClass(procedure);
  if (!windowClass) return nullptr;
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_LAYERED;
  if (kind == WindowKind::Main) {
    // In the task bar, and minimised and closed from there.
    style |= WS_MINIMIZEBOX | WS_SYSMENU;
    exStyle |= WS_EX_APPWINDOW;
  } else {
    exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  }
  return CreateWindowExW(exStyle, windowClass, L"", style, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr),
                         creator);
}

}  // namespace

NativeWindow::NativeWindow(WindowId id, WindowKind kind, WNDPROC procedure, void* creator)
    : id_(id), kind_(kind), cursor_(CursorFor(CursorShape::Arrow)) {
  handle_ = CreateHandle(kind, procedure, creator);
  // A layered window shows nothing until it has its attributes.
  if (handle_) SetLayeredWindowAttributes(handle_, 0, opacity_, LWA_ALPHA);
}

NativeWindow::~NativeWindow() {
  if (handle_) DestroyWindow(handle_);
}

void NativeWindow::SetTitle(const std::string& utf8) { SetWindowTextW(handle_, ToWide(utf8).c_str()); }

void NativeWindow::SetIcon(const IconImage& icon) {
  // The task bar and Alt+Tab take the big one, the window's own corner the small one; Windows
  // scales from the one picture.
  IconHandle big = IconFromImage(icon);
  IconHandle small = IconFromImage(icon);
  SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  // The old handles go only now that the window no longer uses them.
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

void NativeWindow::SetBounds(const Rect& screenRect) {
  const int width = std::max(1, screenRect.Width());
  const int height = std::max(1, screenRect.Height());
  // Borderless: the window's rectangle is its client area.
  SetWindowPos(handle_, nullptr, screenRect.left, screenRect.top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void NativeWindow::Show(bool activate) {
  if (kind_ == WindowKind::Popup) {
    SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return;
  }
  if (IsWindowVisible(handle_)) {
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    ShowWindow(handle_, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
  }
  if (activate) Activate();
}

void NativeWindow::Hide() { ShowWindow(handle_, SW_HIDE); }

void NativeWindow::SetOpacity(std::uint8_t alpha) {
  if (alpha == opacity_) return;
  opacity_ = alpha;
  SetLayeredWindowAttributes(handle_, 0, alpha, LWA_ALPHA);
}

void NativeWindow::SetShape(const ShapeMask* mask) {
  HRGN region = mask ? RegionFromMask(*mask) : nullptr;
  // The system owns the region from here on, and frees it with the next one.
  if (!SetWindowRgn(handle_, region, TRUE) && region) DeleteObject(region);
}

void NativeWindow::Present(const PixelView& picture, const Rect& dirty) {
  if (!picture.bits || picture.width <= 0 || picture.height <= 0 || picture.stride < picture.width * 3) return;
  if (!picture_.Resize(picture.width, picture.height)) return;
  const Rect area = dirty.Intersect({0, 0, picture.width, picture.height});
  if (area.Empty()) return;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* src = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride + area.left * 3;
    std::uint8_t* dst = picture_.Row(y) + area.left * 4;
    for (int x = area.left; x < area.right; ++x, src += 3, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 0;
    }
  }
  GdiFlush();
  if (!IsWindowVisible(handle_)) return;
  if (HDC dc = GetDC(handle_)) {
    BitBlt(dc, area.left, area.top, area.Width(), area.Height(), picture_.dc(), area.left, area.top, SRCCOPY);
    ReleaseDC(handle_, dc);
  }
}

void NativeWindow::Activate() {
  if (kind_ != WindowKind::Main || !IsWindowVisible(handle_)) return;
  // Windows may refuse the foreground to a program the user is not working with; the task bar
  // button flashes then instead.
  SetForegroundWindow(handle_);
  SetFocus(handle_);
}

Rect NativeWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(handle_, &paint);
  const Rect area{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom};
  if (dc && picture_.dc()) {
    const Rect kept = area.Intersect({0, 0, picture_.width(), picture_.height()});
    if (!kept.Empty()) {
      BitBlt(dc, kept.left, kept.top, kept.Width(), kept.Height(), picture_.dc(), kept.left, kept.top, SRCCOPY);
    }
  }
  EndPaint(handle_, &paint);
  return area;
}

Point NativeWindow::Origin() const {
  POINT origin{0, 0};
  ClientToScreen(handle_, &origin);
  return {origin.x, origin.y};
}

void NativeWindow::SetCursor(HCURSOR cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  // Shown at once when the pointer is over the window, not only at its next move.
  POINT pointer{};
  if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == handle_) ::SetCursor(cursor);
}

bool NativeWindow::OnFocus(bool focused) {
  if (focused == focused_) return false;
  focused_ = focused;
  return true;
}

void NativeWindow::OnPointerMoved() {
  if (trackingLeave_) return;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = handle_;
  trackingLeave_ = TrackMouseEvent(&track) != FALSE;
}

bool NativeWindow::OnPointerLeft() {
  const bool was = trackingLeave_;
  trackingLeave_ = false;
  return was;
}

}  // namespace platform::win32
