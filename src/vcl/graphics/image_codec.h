// Decoding of the Windows picture formats that the program carries as resources: device-independent
// bitmaps (.bmp) and icons (.ico). The input is untrusted: anything malformed gives std::nullopt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vcl {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr;     // 3 bytes a pixel (blue, green, red), rows top to bottom
  std::vector<std::uint8_t> opaque;  // one byte a pixel, 1 = drawn; empty when the picture has no mask
};

// Largest width or height accepted; real resources are far smaller.
inline constexpr int kMaxImageSide = 4096;

// Uncompressed 1, 4, 8, 24 and 32 bits a pixel, bottom-up or top-down, BITMAPINFOHEADER or a later
// (larger) header. The result has no mask.
std::optional<DecodedImage> DecodeBmp(std::span<const std::uint8_t> file);

// Takes the 16 x 16 image with the most colours, else the first image. 1, 4, 8, 24 and 32 bits a
// pixel with the AND mask; a 32-bit image uses its alpha (>= 128 is drawn) unless its alpha is all
// zero, as in old icons that rely on the mask. PNG-compressed images are refused.
std::optional<DecodedImage> DecodeIco(std::span<const std::uint8_t> file);

}  // namespace vcl
