#include "platform/win32/icon_handle.h"

#include <cstring>
#include <vector>

namespace platform::win32 {
namespace {

constexpr int kMaxIconSide = 1024;

}  // namespace

IconHandle IconFromImage(const IconImage& image) {
  const int width = image.width;
  const int height = image.height;
  if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide ||
      image.argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;  // top-down, as the picture's rows
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  HDC screen = GetDC(nullptr);
  void* bits = nullptr;
  HBITMAP colour =
      CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour || !bits) {
    if (colour) DeleteObject(colour);
    return {};
  }
  // 0xAARRGGBB is the DIB's own layout of a 32-bit pixel in memory (little-endian B, G, R, A).
  std::memcpy(bits, image.argb.data(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  GdiFlush();
  // With an alpha channel the mask only has to be there: all zero, the alpha decides.
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>((width + 15) / 16 * 2) * height, 0);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, zeros.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask;
  info.hbmColor = colour;
  HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
  DeleteObject(colour);
  if (mask) DeleteObject(mask);
  return IconHandle(icon);
}

}  // namespace platform::win32
