// Pausing the calling thread.
#pragma once

#include "winapi/windows_types.h"

namespace winapi {

// Sleeps at least `milliseconds`, at the granularity of the system timer.
void Sleep(DWORD milliseconds);

}  // namespace winapi
