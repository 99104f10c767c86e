// A 24-bit picture in memory with direct access to its pixel rows, and a canvas on it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vcl/core/object.h"
#include "vcl/graphics/color.h"

namespace vcl {

class TCanvas;

enum class TPixelFormat { pf24bit };

class TBitmap : public TPersistent {
  VCL_CLASS_INFO
 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  // Keeps the pixels that still fit; new pixels are white.
  void SetSize(int width, int height);
  void SetPixelFormat(TPixelFormat) {}

  // Row y, top to bottom: three bytes a pixel, blue, green, red.
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  int Stride() const { return stride_; }
  platform::MutablePixelView View();
  platform::PixelView View() const;

  TCanvas& Canvas();

  // Drawn with the colour of its bottom-left pixel left out when Transparent is on.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }
  // clNone for an empty bitmap.
  TColor TransparentColor() const;

  // Reads a Windows .bmp file; false (and unchanged) when it cannot be read.
  bool LoadFromBytes(std::span<const std::uint8_t> bytes);
  bool Assign(const TPersistent& source) override;

 private:
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::unique_ptr<TCanvas> canvas_;
  bool transparent_ = false;
};

// A small picture with its own transparency mask (a Windows .ico image).
class TIcon : public TPersistent {
  VCL_CLASS_INFO
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0; }
  bool LoadFromBytes(std::span<const std::uint8_t> bytes);
  // Pixel colour (0x00BBGGRR) and whether it is drawn.
  std::uint32_t PixelAt(int x, int y) const;
  bool OpaqueAt(int x, int y) const;
  // For window and notification-area icons: alpha 0 where the mask leaves a pixel out.
  platform::IconImage ToIconImage() const;
  bool Assign(const TPersistent& source) override;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bgr_;
  std::vector<std::uint8_t> opaque_;
};

}  // namespace vcl
