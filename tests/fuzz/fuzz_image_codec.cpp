// Feeds arbitrary bytes to both picture decoders; a success must describe a consistent picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vcl/graphics/image_codec.h"

namespace {

void Check(const std::optional<vcl::DecodedImage>& image) {
  if (!image) return;
  const std::size_t pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  if (image->width <= 0 || image->height <= 0 || image->width > vcl::kMaxImageSide ||
      image->height > vcl::kMaxImageSide || image->bgr.size() != pixels * 3 ||
      !(image->opaque.empty() || image->opaque.size() == pixels)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Check(vcl::DecodeBmp(bytes));
  Check(vcl::DecodeIco(bytes));
  return 0;
}
