// Icon pictures in the sizes and byte layouts that notification areas want.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace platform::x11 {

// The picture scaled to width x height: averaged over the covered area when shrinking, bilinear
// when growing, with the colours weighted by their alpha so that transparent pixels leave no
// dark fringe. An empty picture stays fully transparent.
IconImage ScaleIcon(const IconImage& source, int width, int height);

// The pixels as a StatusNotifierItem pixmap wants them: ARGB32 in network byte order (A, R, G, B).
std::vector<std::uint8_t> NetworkOrderArgb(const IconImage& image);

}  // namespace platform::x11
