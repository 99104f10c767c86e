// A window's shape as a GDI region: what is outside is neither drawn nor hit by the mouse.
#pragma once

#include "platform/geometry.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

// The inside pixels of the mask as a region in client coordinates: runs of each row, with equal
// neighbouring rows merged into one band. nullptr for a mask that is empty or shorter than its
// size says (the caller then gives the window its whole rectangle back).
HRGN RegionFromMask(const ShapeMask& mask);

}  // namespace platform::win32
