// Scaling a loaded form to the screen's resolution, as forms of this library family do: the
// layout is stored for PixelsPerInch (96), and a screen that asks for another resolution gets
// every position, size and font height multiplied by dpi / PixelsPerInch. Shapes take their
// corners from their size, so the corners follow; pictures grow by whole factors only (TImage).
#include <cstdint>

#include "vcl/forms/form.h"

namespace vcl {

namespace {

// v × M ÷ D rounded to the nearest integer, halves away from zero.
int Scale(int v, int M, int D) {
  const std::int64_t product = static_cast<std::int64_t>(v) * M;
  const std::int64_t half = D / 2;
  return static_cast<int>(product >= 0 ? (product + half) / D : (product - half) / D);
}

// A font height scaled with its magnitude rounded down: glyphs grow by more than the factor
// (hinting snaps stems to whole pixels), so text keeps fitting the boxes that round to nearest.
int ScaleFontHeight(int height, int M, int D) {
  const std::int64_t magnitude = (static_cast<std::int64_t>(height < 0 ? -height : height) * M) / D;
  return static_cast<int>(height < 0 ? -magnitude : magnitude);
}

}  // namespace

void TControl::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  const TRect b = BoundsRect();
  const int left = Scale(b.left, M, D);
  const int top = Scale(b.top, M, D);
  SetBounds(left, top, Scale(b.right, M, D) - left, Scale(b.bottom, M, D) - top);
  currentPPI_ = Scale(currentPPI_, M, D);
  // Labels fit themselves to the larger text here.
  if (!parentFont_) font_.SetHeight(ScaleFontHeight(font_.Height(), M, D));
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  TControl::ChangeScale(M, D);
  for (TControl* c : controls_) c->ChangeScale(M, D);
}

void TCustomForm::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  const TRect before = BoundsRect();
  const bool fontOfItsOwn = !ParentFont();  // else scaled here, as a form has no parent to follow
  TCustomControl::ChangeScale(M, D);
  SetBounds(before.left, before.top, Scale(before.Width(), M, D), Scale(before.Height(), M, D));
  if (!fontOfItsOwn) Font()->SetHeight(ScaleFontHeight(FontRef().Height(), M, D));
  // What the form owns besides its controls: menus, the hint component.
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* component = Components(i);
    if (!dynamic_cast<TControl*>(component)) component->ChangeScale(M, D);
  }
  pixelsPerInch_ = Scale(pixelsPerInch_, M, D);
}

void TCustomForm::SetPixelsPerInch(int v) {
  if (v > 0) pixelsPerInch_ = v;
}

void TCustomForm::ScaleToScreen() {
  if (!scaled_) return;
  const int dpi = platform::Current().ScreenDpi();
  if (dpi > 0 && dpi != pixelsPerInch_) ChangeScale(dpi, pixelsPerInch_);
}

}  // namespace vcl
