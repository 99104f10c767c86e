#include "platform/x11/screen_queries.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::x11 {
namespace {

// One 8-bit channel out of a pixel, whatever the width of its mask.
std::uint8_t Extract(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
  // Widen by repeating the top bits, so full scale stays full scale.
  const unsigned long max = (1ul << bits) - 1;
  return static_cast<std::uint8_t>(value * 255 / max);
}

}  // namespace

Rect ScreenQueries::RootRect() const {
  Display* display = connection_.display();
  return {0, 0, DisplayWidth(display, connection_.screen()), DisplayHeight(display, connection_.screen())};
}

std::vector<Rect> ScreenQueries::Monitors() const {
  std::vector<Rect> found;
  if (connection_.hasMonitors()) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(connection_.display(), connection_.root(), True, &count);
    if (monitors) {
      for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        const Rect r{m.x, m.y, m.x + m.width, m.y + m.height};
        if (r.Empty()) continue;
        if (m.primary) {
          found.insert(found.begin(), r);
        } else {
          found.push_back(r);
        }
      }
      XRRFreeMonitors(monitors);
    }
  }
  if (found.empty()) found.push_back(RootRect());
  return found;
}

Point ScreenQueries::Pointer() const {
  ::Window root = 0;
  ::Window child = 0;
  Point rootPos;
  Point windowPos;
  unsigned mask = 0;
  XQueryPointer(connection_.display(), connection_.root(), &root, &child, &rootPos.x, &rootPos.y, &windowPos.x,
                &windowPos.y, &mask);
  return rootPos;
}

bool ScreenQueries::Capture(const Rect& area, const MutablePixelView& target) const {
  for (int y = 0; y < target.height; ++y) {
    std::memset(target.bits + static_cast<std::ptrdiff_t>(y) * target.stride, 0,
                static_cast<std::size_t>(target.width) * 3);
  }
  const Rect wanted{area.left, area.top, area.left + target.width, area.top + target.height};
  const Rect readable = wanted.Intersect(RootRect());
  if (readable.Empty()) return false;
  // A BadMatch here (an area the server cannot read) is tolerated and gives nullptr.
  XImage* image =
      XGetImage(connection_.display(), connection_.root(), readable.left, readable.top,
                static_cast<unsigned>(readable.Width()), static_cast<unsigned>(readable.Height()), AllPlanes, ZPixmap);
  if (!image) return false;
  for (int y = 0; y < readable.Height(); ++y) {
    std::uint8_t* row = target.bits + static_cast<std::ptrdiff_t>(readable.top - wanted.top + y) * target.stride +
                        (readable.left - wanted.left) * 3;
    for (int x = 0; x < readable.Width(); ++x, row += 3) {
      const unsigned long pixel = XGetPixel(image, x, y);
      row[0] = Extract(pixel, image->blue_mask);
      row[1] = Extract(pixel, image->green_mask);
      row[2] = Extract(pixel, image->red_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace platform::x11
