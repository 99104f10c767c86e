#include "platform/x11/surface.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace platform::x11 {
namespace {

// How one colour channel of 8 bits lands in a pixel of the visual.
struct Channel {
  unsigned long mask;
  int shift;  // of the mask's lowest bit
  int bits;   // width of the mask

  explicit Channel(unsigned long m) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(m ? std::popcount(m) : 0) {}
  unsigned long Place(std::uint8_t value) const {
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
  }
};

bool IsNativeXrgb(const XImage& image) {
  const bool littleEndian = std::endian::native == std::endian::little;
  return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
         image.blue_mask == 0xFF && image.byte_order == (littleEndian ? LSBFirst : MSBFirst);
}

}  // namespace

Surface::Surface(Connection& connection, Drawable target) : connection_(connection), target_(target) {
  XGCValues values;
  values.graphics_exposures = False;
  gc_ = XCreateGC(connection_.display(), target_, GCGraphicsExposures, &values);
}

Surface::~Surface() { XFreeGC(connection_.display(), gc_); }

void Surface::Present(const PixelView& picture, const Rect& dirty) {
  if (!picture.bits || picture.width <= 0 || picture.height <= 0) return;
  const Rect area = dirty.Intersect({0, 0, picture.width, picture.height});
  if (area.Empty()) return;
  Display* display = connection_.display();
  const int width = area.Width();
  // Bands of about kBandBytes: a whole window at once would need as much memory again as its
  // picture, for the moment of one put.
  constexpr int kBandBytes = 16 * 1024;
  const int rows = std::clamp(kBandBytes / (4 * width), 1, area.Height());
  XImage* band = XCreateImage(display, connection_.visual(), connection_.depth(), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width), static_cast<unsigned>(rows), 32, 0);
  if (!band) return;
  band_.resize(static_cast<std::size_t>(band->bytes_per_line) * static_cast<std::size_t>(rows));
  band->data = band_.data();
  for (int top = area.top; top < area.bottom; top += rows) {
    const Rect part{area.left, top, area.right, std::min(top + rows, area.bottom)};
    Convert(picture, part, *band);
    // Xlib has sent or copied the rows when the call returns, so the band can be filled again.
    XPutImage(display, target_, gc_, band, 0, 0, part.left, part.top, static_cast<unsigned>(width),
              static_cast<unsigned>(part.Height()));
  }
  band->data = nullptr;  // ours, not for XDestroyImage to free
  XDestroyImage(band);
}

// Rows of `area` into the top rows of `band`.
void Surface::Convert(const PixelView& picture, const Rect& area, XImage& band) {
  if (IsNativeXrgb(band)) {
    for (int y = area.top; y < area.bottom; ++y) {
      const std::uint8_t* source = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride + area.left * 3;
      auto* target =
          reinterpret_cast<std::uint32_t*>(band.data + static_cast<std::ptrdiff_t>(y - area.top) * band.bytes_per_line);
      for (int x = area.left; x < area.right; ++x, source += 3) {
        *target++ = 0xFF000000u | static_cast<std::uint32_t>(source[2]) << 16 |
                    static_cast<std::uint32_t>(source[1]) << 8 | source[0];
      }
    }
    return;
  }
  // Any other true-colour layout (16 bits, other byte orders): slow but correct.
  const Channel red(band.red_mask);
  const Channel green(band.green_mask);
  const Channel blue(band.blue_mask);
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* source = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride + area.left * 3;
    for (int x = area.left; x < area.right; ++x, source += 3) {
      XPutPixel(&band, x - area.left, y - area.top,
                red.Place(source[2]) | green.Place(source[1]) | blue.Place(source[0]));
    }
  }
}

}  // namespace platform::x11
