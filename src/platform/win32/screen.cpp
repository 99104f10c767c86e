// What the desktop tells about the screen and the program: the monitors, the pointer, the
// screen's pixels, the resolution it lays out for and where the program's file lies.
#include <cstring>
#include <vector>

#include "platform/win32/dib_picture.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_backend.h"

namespace platform::win32 {
namespace {

// Beyond these a layout of 96 dpi would be scaled below half or past five times its size; such
// values are taken for mistakes, as the X11 backend takes them.
constexpr int kDefaultDpi = 96;
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 480;

Rect VirtualScreen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// EnumDisplayMonitors' callback: adds one monitor to the list, the primary one in front.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& found = *reinterpret_cast<std::vector<Rect>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  const Rect rect{r.left, r.top, r.right, r.bottom};
  if (info.dwFlags & MONITORINFOF_PRIMARY) {
    found.insert(found.begin(), rect);
  } else {
    found.push_back(rect);
  }
  return TRUE;
}

}  // namespace

// Whole monitors, as the X11 backend reports them (not the work areas without the task bar).
std::vector<Rect> Win32Backend::Monitors() {
  std::vector<Rect> found;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&found));
  if (found.empty()) found.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  return found;
}

Point Win32Backend::CursorPos() {
  POINT pointer{};
  GetCursorPos(&pointer);
  return {pointer.x, pointer.y};
}

bool Win32Backend::CaptureScreen(const Rect& area, const MutablePixelView& target) {
  if (!target.bits || target.width <= 0 || target.height <= 0 || target.stride < target.width * 3) return false;
  for (int y = 0; y < target.height; ++y) {
    std::memset(target.bits + static_cast<std::ptrdiff_t>(y) * target.stride, 0,
                static_cast<std::size_t>(target.width) * 3);
  }
  const Rect wanted{area.left, area.top, area.left + target.width, area.top + target.height};
  const Rect readable = wanted.Intersect(VirtualScreen());
  if (readable.Empty()) return false;
  DibPicture picture;
  if (!picture.Resize(readable.Width(), readable.Height())) return false;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  // CAPTUREBLT: layered windows (our own, see-through ones included) are part of the picture.
  const bool copied = BitBlt(picture.dc(), 0, 0, readable.Width(), readable.Height(), screen, readable.left,
                             readable.top, SRCCOPY | CAPTUREBLT) != FALSE;
  ReleaseDC(nullptr, screen);
  if (!copied) return false;
  GdiFlush();
  for (int y = 0; y < readable.Height(); ++y) {
    const std::uint8_t* src = picture.Row(y);
    std::uint8_t* dst = target.bits + static_cast<std::ptrdiff_t>(readable.top - wanted.top + y) * target.stride +
                        static_cast<std::ptrdiff_t>(readable.left - wanted.left) * 3;
    for (int x = 0; x < readable.Width(); ++x, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
  }
  return true;
}

// GetDpiForSystem (Windows 10 1607) where there is one, taken from user32 by name so that older
// systems still start; else the screen's LOGPIXELSY, which is the same for a program that is
// aware of the resolution.
int Win32Backend::ScreenDpi() {
  int dpi = 0;
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    using GetDpi = UINT(WINAPI*)();
    if (auto get = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")))) {
      dpi = static_cast<int>(get());
    }
  }
  if (dpi <= 0) {
    if (HDC screen = GetDC(nullptr)) {
      dpi = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
    }
  }
  return dpi >= kMinDpi && dpi <= kMaxDpi ? dpi : kDefaultDpi;
}

std::string Win32Backend::ProgramPath() {
  // Long paths may exceed MAX_PATH: grow until the name fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return ToUtf8(std::wstring_view(buffer.data(), length));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform::win32
