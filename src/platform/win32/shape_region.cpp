#include "platform/win32/shape_region.h"

#include <cstring>
#include <vector>

#include "platform/shape_bands.h"

namespace platform::win32 {

HRGN RegionFromMask(const ShapeMask& mask) {
  if (!IsWholeMask(mask)) return nullptr;
  std::vector<RECT> result;
  for (const Rect& r : ShapeBands(mask)) result.push_back({r.left, r.top, r.right, r.bottom});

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
