// Opening documents with the desktop's handler.
#pragma once

#include "winapi/windows_types.h"

namespace winapi {

// Opens `file` (Windows-1251) with the default verb. Only the default verb ("open" or none) is
// supported; parameters and the working directory are ignored. Returns a value above 32 when
// the request was accepted, else an error code (2: not found / refused, 31: no handler).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int showCommand);

}  // namespace winapi
