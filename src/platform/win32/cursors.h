// The system's shared cursors for the backend's shapes.
#pragma once

#include "platform/win32/windows_api.h"
// windows_api.h first: it removes the macro that would rename a method of backend.h.
#include "platform/backend.h"

namespace platform::win32 {

// Shared system cursors: never destroyed.
HCURSOR CursorFor(CursorShape shape);

}  // namespace platform::win32
