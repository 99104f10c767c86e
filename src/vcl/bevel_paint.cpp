#include "vcl/bevel_paint.h"

namespace vcl {

namespace {

void HLine(TCanvas& canvas, int x0, int x1, int y, TColor color) {
  for (int x = x0; x < x1; ++x) canvas.Pixel(x, y, color);
}

void VLine(TCanvas& canvas, int x, int y0, int y1, TColor color) {
  for (int y = y0; y < y1; ++y) canvas.Pixel(x, y, color);
}

// One ring of an edge: `topLeft` along the top and left, `bottomRight` along the bottom and right.
void Ring(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
  if (r.Empty()) return;
  HLine(canvas, r.left, r.right - 1, r.top, topLeft);
  VLine(canvas, r.left, r.top, r.bottom - 1, topLeft);
  HLine(canvas, r.left, r.right, r.bottom - 1, bottomRight);
  VLine(canvas, r.right - 1, r.top, r.bottom - 1, bottomRight);
}

TRect Inset(const TRect& r, int d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

}  // namespace

void DrawSunkenEdge(TCanvas& canvas, const TRect& r) {
  Ring(canvas, r, clBtnShadow, clBtnHighlight);
  Ring(canvas, Inset(r, 1), cl3DDkShadow, cl3DLight);
}

void DrawButtonFace(TCanvas& canvas, const TRect& r, bool pressed) {
  if (r.Empty()) return;
  const TBrush saved = canvas.Brush();
  canvas.Brush() = TBrush{clBtnFace, TBrushStyle::bsSolid};
  canvas.FillRect(r);
  canvas.Brush() = saved;
  if (pressed) {
    Ring(canvas, r, clBtnShadow, clBtnShadow);
  } else {
    Ring(canvas, r, cl3DLight, cl3DDkShadow);
    Ring(canvas, Inset(r, 1), clBtnHighlight, clBtnShadow);
  }
}

void DrawArrowGlyph(TCanvas& canvas, int cx, int cy, int width, TArrowDirection direction, TColor color) {
  const int rows = (width + 1) / 2;
  const int top = cy - rows / 2;
  for (int row = 0; row < rows; ++row) {
    // Up: the point on the first row; down: the base on the first row.
    const int half = direction == TArrowDirection::Up ? row : rows - 1 - row;
    HLine(canvas, cx - half, cx + half + 1, top + row, color);
  }
}

}  // namespace vcl
