/*
 * Draws a picture in a control at its own size, centred or stretched to the bounds. Changes to the
 * picture come back through its OnChange callback, which passes the transparency flag on, adjusts
 * the size if asked to and repaints.
 */
#include "vcl/image.h"

namespace vcl {

const TClassInfo& TImage::StaticClass() {
  static const TClassInfo info = TClassBuilder<TImage>("TImage", &TGraphicControl::StaticClass())
                                     .Object("Picture", &TImage::Picture)
                                     .Property("Transparent", &TImage::Transparent, &TImage::SetTransparent)
                                     .Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize)
                                     .Property("Center", &TImage::Center, &TImage::SetCenter)
                                     .Property("Stretch", &TImage::Stretch, &TImage::SetStretch)
                                     .Creatable()
                                     .Build();
  return info;
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 105, 105);
  picture_.OnChange = [this] { PictureChanged(); };
}

void TImage::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  if (TBitmap* bitmap = picture_.Bitmap()) bitmap->SetTransparent(on);
  Invalidate();
}

void TImage::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  // While a layout loads, the picture and bounds may still be waiting for their values, so the
  // size is left alone.
  if (!Loading()) AdjustSize();
}

void TImage::SetCenter(bool on) {
  if (on == center_) return;
  center_ = on;
  Invalidate();
}

void TImage::SetStretch(bool on) {
  if (on == stretch_) return;
  stretch_ = on;
  Invalidate();
}

void TImage::PictureChanged() {
  // SetTransparent reaches only the bitmap held at that moment, so each new bitmap has to be given
  // the flag again.
  if (TBitmap* bitmap = picture_.Bitmap()) bitmap->SetTransparent(transparent_);
  if (!Loading()) AdjustSize();
  Invalidate();
}

void TImage::AdjustSize() {
  if (!autoSize_ || picture_.Empty()) return;
  SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void TImage::Paint(TCanvas& canvas) {
  if (picture_.Empty()) return;
  const int pw = picture_.Width();
  const int ph = picture_.Height();
  // When the sizes already match, the plain drawing below gives the same result without the pixel
  // loop.
  if (stretch_ && (pw != Width() || ph != Height()) && pw > 0 && ph > 0) {
    // Nearest pixel: the pictures are tiny and this keeps their hard edges.
    const TBitmap* bitmap = picture_.Bitmap();
    const TIcon* icon = picture_.Icon();
    const bool keyed = bitmap && bitmap->Transparent();
    const std::uint32_t key = keyed ? ColorToRGB(bitmap->TransparentColor()) : 0;
    for (int y = 0; y < Height(); ++y) {
      // Since y stays below Height(), sy stays below ph: with ph 16 and Height() 32, y = 31 gives
      // row 15, the last one.
      const int sy = y * ph / Height();
      for (int x = 0; x < Width(); ++x) {
        const int sx = x * pw / Width();
        std::uint32_t rgb;
        if (bitmap) {
          const std::uint8_t* px = bitmap->ScanLine(sy) + 3 * sx;
          // The bytes lie in the order blue, green, red, while the colour value has red lowest:
          // bytes FF 00 00 become 0xFF0000, which is blue.
          rgb = static_cast<std::uint32_t>(px[2]) | static_cast<std::uint32_t>(px[1]) << 8 |
                static_cast<std::uint32_t>(px[0]) << 16;
          if (keyed && rgb == key) continue;
        } else {
          if (!icon->OpaqueAt(sx, sy)) continue;
          rgb = icon->PixelAt(sx, sy);
        }
        canvas.Pixel(x, y, static_cast<TColor>(rgb));
      }
    }
    return;
  }
  int x = 0;
  int y = 0;
  if (center_) {
    // A picture larger than the control gets a negative offset, so its middle is shown: (16 - 32)
    // / 2 = -8.
    x = (Width() - pw) / 2;
    y = (Height() - ph) / 2;
  }
  if (const TBitmap* bitmap = picture_.Bitmap()) {
    canvas.Draw(x, y, *bitmap);
  } else if (const TIcon* icon = picture_.Icon()) {
    canvas.Draw(x, y, *icon);
  }
}

}  // namespace vcl
