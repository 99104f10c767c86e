#include "vcl/graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "runtime/prefault.h"
#include "vcl/graphics/canvas.h"
#include "vcl/graphics/image_codec.h"

namespace vcl {
namespace {

// Larger sides are refused so that a row's byte count always fits an int.
constexpr int kMaxSide = 1 << 16;

int RowBytes(int width) { return (width * 3 + 3) & ~3; }  // rows are 4-byte aligned, as in a DIB

}  // namespace

const TClassInfo& TBitmap::StaticClass() {
  static const TClassInfo info = TClassBuilder<TBitmap>("TBitmap", &TPersistent::StaticClass())
                                     .Property("Width", &TBitmap::Width, &TBitmap::SetWidth)
                                     .Property("Height", &TBitmap::Height, &TBitmap::SetHeight)
                                     .Property("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent)
                                     .Build();
  return info;
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  if (width == width_ && height == height_) return;
  const int stride = RowBytes(width);
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> pixels;
  pixels.reserve(bytes);
  prefault::ForWriting(pixels.data(), bytes);
  pixels.resize(bytes, 0xFF);
  const int keepRows = std::min(height, height_);
  const auto keepBytes = static_cast<std::size_t>(std::min(width, width_)) * 3;
  for (int y = 0; y < keepRows; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * stride,
                pixels_.data() + static_cast<std::size_t>(y) * stride_, keepBytes);
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  stride_ = stride;
  if (canvas_) canvas_->SetTarget(View());
}

std::uint8_t* TBitmap::ScanLine(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }

const std::uint8_t* TBitmap::ScanLine(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }

platform::MutablePixelView TBitmap::View() {
  return {pixels_.empty() ? nullptr : pixels_.data(), width_, height_, stride_};
}

platform::PixelView TBitmap::View() const {
  return {pixels_.empty() ? nullptr : pixels_.data(), width_, height_, stride_};
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(View());
  return *canvas_;
}

TColor TBitmap::TransparentColor() const {
  if (width_ == 0 || height_ == 0) return clNone;
  const std::uint8_t* p = ScanLine(height_ - 1);
  return static_cast<TColor>(p[0] << 16 | p[1] << 8 | p[2]);
}

bool TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  std::optional<DecodedImage> image = DecodeBmp(bytes);
  if (!image || image->width <= 0 || image->height <= 0 || image->width > kMaxSide || image->height > kMaxSide ||
      image->bgr.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 3) {
    return false;
  }
  width_ = 0;  // nothing of the old picture is kept
  height_ = 0;
  SetSize(image->width, image->height);
  const auto rowBytes = static_cast<std::size_t>(width_) * 3;
  for (int y = 0; y < height_; ++y) {
    std::memcpy(ScanLine(y), image->bgr.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  }
  return true;
}

bool TBitmap::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TBitmap*>(&source);
  if (!other) return TPersistent::Assign(source);
  if (other == this) return true;
  pixels_ = other->pixels_;
  width_ = other->width_;
  height_ = other->height_;
  stride_ = other->stride_;
  transparent_ = other->transparent_;
  if (canvas_) canvas_->SetTarget(View());
  return true;
}

const TClassInfo& TIcon::StaticClass() {
  static const TClassInfo info = TClassBuilder<TIcon>("TIcon", &TPersistent::StaticClass()).Build();
  return info;
}

bool TIcon::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  std::optional<DecodedImage> image = DecodeIco(bytes);
  if (!image || image->width <= 0 || image->height <= 0) return false;
  const auto pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  if (image->bgr.size() != pixels * 3 || (!image->opaque.empty() && image->opaque.size() != pixels)) return false;
  width_ = image->width;
  height_ = image->height;
  bgr_ = std::move(image->bgr);
  opaque_ = std::move(image->opaque);
  return true;
}

std::uint32_t TIcon::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = bgr_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
  return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

bool TIcon::OpaqueAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return opaque_.empty() || opaque_[static_cast<std::size_t>(y) * width_ + x] != 0;
}

platform::IconImage TIcon::ToIconImage() const {
  platform::IconImage image;
  image.width = width_;
  image.height = height_;
  image.argb.resize(static_cast<std::size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (!OpaqueAt(x, y)) continue;  // stays 0: alpha 0
      const std::uint32_t bgr = PixelAt(x, y);
      const std::uint32_t r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
      image.argb[static_cast<std::size_t>(y) * width_ + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return image;
}

bool TIcon::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TIcon*>(&source);
  if (!other) return TPersistent::Assign(source);
  width_ = other->width_;
  height_ = other->height_;
  bgr_ = other->bgr_;
  opaque_ = other->opaque_;
  return true;
}

}  // namespace vcl
