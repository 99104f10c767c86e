// Blending a colour over 24-bit blue-green-red pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

namespace platform::freetype {

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// `coverage` 0..255; 255 replaces the pixel.
inline void BlendPixel(std::uint8_t* pixel, Colour c, unsigned coverage) {
  const unsigned rest = 255 - coverage;
  pixel[0] = static_cast<std::uint8_t>((pixel[0] * rest + c.b * coverage + 127) / 255);
  pixel[1] = static_cast<std::uint8_t>((pixel[1] * rest + c.g * coverage + 127) / 255);
  pixel[2] = static_cast<std::uint8_t>((pixel[2] * rest + c.r * coverage + 127) / 255);
}

inline std::uint8_t* PixelAt(const MutablePixelView& target, int x, int y) {
  return target.bits + static_cast<std::ptrdiff_t>(y) * target.stride + static_cast<std::ptrdiff_t>(x) * 3;
}

// The part of `clip` that lies on the target.
inline Rect DrawableArea(const MutablePixelView& target, const Rect& clip) {
  if (!target.bits || target.width <= 0 || target.height <= 0) return {};
  return clip.Intersect({0, 0, target.width, target.height});
}

// Paints the pixels [x0, x1) of row y that lie inside `area` (already limited to the target).
inline void FillRow(const MutablePixelView& target, const Rect& area, long long y, long long x0, long long x1,
                    Colour c) {
  if (y < area.top || y >= area.bottom) return;
  const int from = static_cast<int>(std::max<long long>(x0, area.left));
  const int to = static_cast<int>(std::min<long long>(x1, area.right));
  for (int x = from; x < to; ++x) {
    std::uint8_t* p = PixelAt(target, x, static_cast<int>(y));
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }
}

}  // namespace platform::freetype
