#include "platform/win32/shape_region.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::win32 {

HRGN RegionFromMask(const ShapeMask& mask) {
  if (mask.width <= 0 || mask.height <= 0 ||
      mask.inside.size() < static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height)) {
    return nullptr;
  }
  std::vector<RECT> result;
  std::vector<RECT> band;  // runs of the band being grown
  std::vector<RECT> row;
  for (int y = 0; y < mask.height; ++y) {
    row.clear();
    const std::uint8_t* inside = mask.inside.data() + static_cast<std::size_t>(y) * mask.width;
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
                          std::equal(row.begin(), row.end(), band.begin(), [](const RECT& a, const RECT& b) {
                            return a.left == b.left && a.right == b.right;
                          });
    if (sameRuns) {
      for (RECT& r : band) ++r.bottom;
    } else {
      result.insert(result.end(), band.begin(), band.end());
      band = row;
    }
  }
  result.insert(result.end(), band.begin(), band.end());

  // RGNDATA: a header followed by the rectangles, in one block.
  std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + result.size() * sizeof(RECT));
  RGNDATAHEADER header{};
  header.dwSize = sizeof header;
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(result.size());
  header.nRgnSize = static_cast<DWORD>(result.size() * sizeof(RECT));
  header.rcBound = {0, 0, mask.width, mask.height};
  std::memcpy(data.data(), &header, sizeof header);
  if (!result.empty()) std::memcpy(data.data() + sizeof header, result.data(), result.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

}  // namespace platform::win32
