// The plain types of the operating-system functions the program calls by name.
#pragma once

#include <cstdint>

namespace winapi {

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LPCSTR = const char*;
// Window handles are the backend's window ids; 0 is "no window".
using HWND = std::uintptr_t;
using HINSTANCE = std::intptr_t;

constexpr int SW_SHOWNORMAL = 1;

}  // namespace winapi
