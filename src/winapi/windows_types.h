// The plain types of the operating-system functions the program calls by name.
#pragma once

#include <cstdint>

namespace winapi {

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LPCSTR = const char*;
// Window handles are the backend's window ids; 0 is "no window". They keep the 32 bits of the
// records that carry them (the notification-area record has a fixed layout).
using HWND = std::uint32_t;
// Icon handles are numbers this layer hands out; 0 is "no icon".
using HICON = std::uint32_t;
using HINSTANCE = std::intptr_t;
using LONG = std::int32_t;
using LPCWSTR = const char16_t*;

struct POINT {
  LONG x;
  LONG y;
};

// Right and bottom are not included.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// Device contexts: opaque handles that the drawing functions take; 0 is "none".
struct HDC__;
using HDC = HDC__*;

constexpr int SW_SHOWNORMAL = 1;

// The program's own module: the resources embedded in it.
constexpr HINSTANCE HInstance = 0x400000;

}  // namespace winapi
