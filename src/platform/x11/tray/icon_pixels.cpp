#include "platform/x11/tray/icon_pixels.h"

#include <algorithm>
#include <cmath>

namespace platform::x11 {
namespace {

struct Tap {
  int index;
  double weight;
};

// For each target position along one axis, the source positions it draws from and their weights
// (summing to 1).
std::vector<std::vector<Tap>> Taps(int source, int target) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(target));
  const double scale = static_cast<double>(source) / target;
  for (int i = 0; i < target; ++i) {
    std::vector<Tap>& list = taps[static_cast<std::size_t>(i)];
    if (scale >= 1.0) {
      const double begin = i * scale;
      const double end = begin + scale;
      for (int s = static_cast<int>(begin); s < source && s < end; ++s) {
        const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
        if (covered > 0) list.push_back({s, covered / scale});
      }
    } else {
      const double centre = (i + 0.5) * scale - 0.5;
      const int low = static_cast<int>(std::floor(centre));
      const double fraction = centre - low;
      list.push_back({std::clamp(low, 0, source - 1), 1.0 - fraction});
      list.push_back({std::clamp(low + 1, 0, source - 1), fraction});
    }
  }
  return taps;
}

}  // namespace

IconImage ScaleIcon(const IconImage& source, int width, int height) {
  IconImage out;
  out.width = std::max(0, width);
  out.height = std::max(0, height);
  out.argb.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  const std::size_t pixels = static_cast<std::size_t>(std::max(0, source.width)) * std::max(0, source.height);
  if (out.argb.empty() || pixels == 0 || source.argb.size() < pixels) return out;

  const auto columns = Taps(source.width, out.width);
  const auto rows = Taps(source.height, out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      double a = 0, r = 0, g = 0, b = 0;
      for (const Tap& row : rows[static_cast<std::size_t>(y)]) {
        for (const Tap& column : columns[static_cast<std::size_t>(x)]) {
          const std::uint32_t p = source.argb[static_cast<std::size_t>(row.index) * source.width + column.index];
          const double weight = row.weight * column.weight;
          const double alpha = (p >> 24) * weight;
          a += alpha;
          r += ((p >> 16) & 0xFF) * alpha;
          g += ((p >> 8) & 0xFF) * alpha;
          b += (p & 0xFF) * alpha;
        }
      }
      std::uint32_t pixel = 0;
      if (a > 0) {
        const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        pixel = channel(a) << 24 | channel(r / a) << 16 | channel(g / a) << 8 | channel(b / a);
      }
      out.argb[static_cast<std::size_t>(y) * out.width + x] = pixel;
    }
  }
  return out;
}

std::vector<std::uint8_t> NetworkOrderArgb(const IconImage& image) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.argb.size() * 4);
  for (std::uint32_t pixel : image.argb) {
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 24));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<std::uint8_t>(pixel));
  }
  return bytes;
}

}  // namespace platform::x11
