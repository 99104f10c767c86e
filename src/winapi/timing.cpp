#include "winapi/timing.h"

#include "platform/backend.h"

namespace winapi {

void Sleep(DWORD milliseconds) { platform::Current().Sleep(static_cast<int>(milliseconds)); }

}  // namespace winapi
