#include "vcl/controls/image.h"

#include <algorithm>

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
  if (TBitmap* bitmap = picture_.Bitmap()) bitmap->SetTransparent(transparent_);
  if (!Loading()) AdjustSize();
  Invalidate();
}

void TImage::AdjustSize() {
  if (!autoSize_ || picture_.Empty()) return;
  SetBounds(Left(), Top(), picture_.Width() * zoom_, picture_.Height() * zoom_);
}

void TImage::Paint(TCanvas& canvas) {
  if (picture_.Empty()) return;
  const int pw = picture_.Width();
  const int ph = picture_.Height();
  // The drawn size: the control's when stretched, else the picture's times the zoom.
  const int tw = stretch_ ? Width() : pw * zoom_;
  const int th = stretch_ ? Height() : ph * zoom_;
  int x = 0;
  int y = 0;
  if (center_ && !stretch_) {
    x = (Width() - tw) / 2;
    y = (Height() - th) / 2;
  }
  if (tw == pw && th == ph) {
    if (const TBitmap* bitmap = picture_.Bitmap()) {
      canvas.Draw(x, y, *bitmap);
    } else if (const TIcon* icon = picture_.Icon()) {
      canvas.Draw(x, y, *icon);
    }
    return;
  }
  if (pw <= 0 || ph <= 0 || tw <= 0 || th <= 0) return;
  // Nearest pixel: the pictures are tiny and this keeps their hard edges.
  const TBitmap* bitmap = picture_.Bitmap();
  const TIcon* icon = picture_.Icon();
  const bool keyed = bitmap && bitmap->Transparent();
  const std::uint32_t key = keyed ? ColorToRGB(bitmap->TransparentColor()) : 0;
  for (int ty = 0; ty < th; ++ty) {
    const int sy = ty * ph / th;
    for (int tx = 0; tx < tw; ++tx) {
      const int sx = tx * pw / tw;
      std::uint32_t rgb;
      if (bitmap) {
        const std::uint8_t* px = bitmap->ScanLine(sy) + 3 * sx;
        rgb = static_cast<std::uint32_t>(px[2]) | static_cast<std::uint32_t>(px[1]) << 8 |
              static_cast<std::uint32_t>(px[0]) << 16;
        if (keyed && rgb == key) continue;
      } else {
        if (!icon->OpaqueAt(sx, sy)) continue;
        rgb = icon->PixelAt(sx, sy);
      }
      canvas.Pixel(x + tx, y + ty, static_cast<TColor>(rgb));
    }
  }
}

// Pictures grow by whole factors only: 2 at 192 dpi, not 1.5 at 144, so that their pixels stay
// sharp.
void TImage::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  TGraphicControl::ChangeScale(M, D);
  zoom_ = std::max(1, CurrentPPI() / 96);
  AdjustSize();
  Invalidate();
}

// --- Screen readers ---------------------------------------------------------------------------------

void TImage::DescribeAccessible(platform::AccessibleInfo& info) const {
  TGraphicControl::DescribeAccessible(info);
  info.role = platform::AccessibleRole::PushButton;
  info.name.clear();
  info.actions = {"click"};
}

bool TImage::DoAccessibleAction(int part, int action) {
  if (part >= 0 || action != 0 || !OnClick || !Enabled()) return false;
  Click();
  return true;
}

}  // namespace vcl
