/*
 * Keeps one memory device context and swaps bitmaps in and out of it. Reserve and Resize return
 * early when the present bitmap will do and otherwise go through Create, which releases the old
 * bitmap before making a zeroed one. If that fails, the picture is left empty with size 0.
 */
#include "platform/win32/dib_picture.h"

#include <algorithm>
#include <cstring>

namespace platform::win32 {
namespace {

// 16384 x 16384 x 4 bytes: a gigabyte; nothing on a screen needs more.
constexpr int kMaxSide = 16384;

}  // namespace

DibPicture::~DibPicture() {
  Destroy();
  if (dc_) DeleteDC(dc_);
}

void DibPicture::Destroy() {
  if (bitmap_) {
    // GDI does not delete a bitmap that is still selected into a device context, so the original
    // goes back first.
    SelectObject(dc_, original_);
    DeleteObject(bitmap_);
  }
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

bool DibPicture::Create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  if (!dc_) dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return false;
  // Comes after the checks above, so a refused size leaves the old picture intact.
  Destroy();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_ || !bits) {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
    return false;
  }
  original_ = SelectObject(dc_, bitmap_);
  bits_ = static_cast<std::uint8_t*>(bits);
  width_ = width;
  height_ = height;
  std::memset(bits_, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  return true;
}

bool DibPicture::Reserve(int width, int height) {
  if (bitmap_ && width > 0 && height > 0 && width <= width_ && height <= height_) return true;
  // Neither side shrinks: a 100 x 50 picture asked for 80 x 60 becomes 100 x 60.
  const int w = bitmap_ ? std::max(width, width_) : width;
  const int h = bitmap_ ? std::max(height, height_) : height;
  return Create(w, h);
}

bool DibPicture::Resize(int width, int height) {
  if (bitmap_ && width == width_ && height == height_) return true;
  return Create(width, height);
}

void DibPicture::Clear(int width, int height) {
  if (!bits_) return;
  width = std::min(width, width_);
  height = std::min(height, height_);
  if (width <= 0) return;
  // Row by row, because after Reserve the rows may be wider than the part to clear.
  for (int y = 0; y < height; ++y) std::memset(Row(y), 0, static_cast<std::size_t>(width) * 4);
}

}  // namespace platform::win32
