// A 32-bit top-down DIB section in a memory device context of its own: where GDI draws or copies
// to, with the pixels reachable directly (blue, green, red, unused; rows of width * 4 bytes).
#pragma once

#include <cstdint>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

class DibPicture {
 public:
  DibPicture() = default;
  ~DibPicture();
  DibPicture(const DibPicture&) = delete;
  DibPicture& operator=(const DibPicture&) = delete;

  // Makes the picture at least width x height (keeping nothing when it grows). False when GDI
  // refuses, or for an empty or absurd size.
  bool Reserve(int width, int height);
  // Makes it exactly width x height, black; the same size keeps the pixels.
  bool Resize(int width, int height);
  // Zeroes the top-left width x height.
  void Clear(int width, int height);

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t* Row(int y) { return bits_ + static_cast<std::ptrdiff_t>(y) * width_ * 4; }
  const std::uint8_t* Row(int y) const { return bits_ + static_cast<std::ptrdiff_t>(y) * width_ * 4; }

 private:
  bool Create(int width, int height);
  void Destroy();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::win32
