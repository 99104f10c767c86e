// A window's shape as the rectangles that window systems take (X shapes, GDI regions).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/geometry.h"

namespace platform {

// Whether the mask holds a pixel for each of its width × height; a mask that does not is taken
// as no shape at all.
inline bool IsWholeMask(const ShapeMask& mask) {
  return mask.width > 0 && mask.height > 0 &&
         mask.inside.size() >= static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height);
}

// The inside pixels as rectangles: the runs of each row, with equal neighbouring rows merged into
// one band, ordered by top then left (what X calls YX-banded). A rounded window gives a few dozen
// rectangles. Empty for a mask that is not whole.
inline std::vector<Rect> ShapeBands(const ShapeMask& mask) {
  std::vector<Rect> result;
  if (!IsWholeMask(mask)) return result;
  std::vector<Rect> band;  // runs of the band being grown
  std::vector<Rect> row;
  for (int y = 0; y < mask.height; ++y) {
    row.clear();
    const std::uint8_t* inside =
        mask.inside.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width);
    for (int x = 0; x < mask.width;) {
      if (!inside[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < mask.width && inside[x]) ++x;
      row.push_back({start, y, x, y + 1});
    }
    const bool sameRuns = !band.empty() && row.size() == band.size() &&
                          std::equal(row.begin(), row.end(), band.begin(), [](const Rect& a, const Rect& b) {
                            return a.left == b.left && a.right == b.right;
                          });
    if (sameRuns) {
      for (Rect& r : band) ++r.bottom;
    } else {
      result.insert(result.end(), band.begin(), band.end());
      band = row;
    }
  }
  result.insert(result.end(), band.begin(), band.end());
  return result;
}

}  // namespace platform
