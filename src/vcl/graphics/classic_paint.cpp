#include "vcl/graphics/classic_paint.h"

#include <algorithm>
#include <array>

#include "vcl/graphics/draw_text.h"

namespace vcl {

namespace {

// A rectangle in one colour, whatever the brush: one fill, not a pixel at a time (every box's
// edge is drawn on each repaint).
void Fill(TCanvas& canvas, int left, int top, int right, int bottom, TColor color) {
  TBrush& brush = canvas.Brush();
  const TBrush saved = brush;
  brush = TBrush{color, TBrushStyle::bsSolid};
  canvas.FillRect({left, top, right, bottom});
  brush = saved;
}

// Drawing in the pixels of a pattern: the pattern's pixel (col, row) covers zoom x zoom pixels of
// the canvas from (x, y) on. At zoom 1 from (0, 0) the pattern's pixels are the canvas's own.
struct Cells {
  TCanvas& canvas;
  int x = 0, y = 0, zoom = 1;

  // Columns c0..c1-1 of rows r0..r1-1.
  void Area(int c0, int r0, int c1, int r1, TColor color) const {
    Fill(canvas, x + c0 * zoom, y + r0 * zoom, x + c1 * zoom, y + r1 * zoom, color);
  }
  // One horizontal run, c0..c1 inclusive.
  void Run(int c0, int c1, int row, TColor color) const {
    if (c0 <= c1) Area(c0, row, c1 + 1, row + 1, color);
  }
  // One vertical run, r0..r1 inclusive.
  void Column(int col, int r0, int r1, TColor color) const {
    if (r0 <= r1) Area(col, r0, col + 1, r1 + 1, color);
  }
  // One ring of an edge: `topLeft` along the top and left, `bottomRight` along the bottom and
  // right (which take the two corners they share with the others).
  void Ring(int left, int top, int right, int bottom, TColor topLeft, TColor bottomRight) const {
    Run(left, right - 2, top, topLeft);
    Column(left, top, bottom - 2, topLeft);
    Run(left, right - 1, bottom - 1, bottomRight);
    Column(right - 1, top, bottom - 2, bottomRight);
  }
};

void Run(TCanvas& canvas, int x0, int x1, int y, TColor color) { Cells{canvas}.Run(x0, x1, y, color); }

void Ring(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
  if (!r.Empty()) Cells{canvas}.Ring(r.left, r.top, r.right, r.bottom, topLeft, bottomRight);
}

TRect Inset(const TRect& r, int d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// The rows of the radio circle's discs: the outer ring's outline, the inner ring's and the
// white middle, each as [first, last] column per row (first > last: none).
struct Span {
  int first, last;
};
constexpr std::array<Span, kRadioSize> kOuterDisc = {
    {{4, 7}, {2, 9}, {1, 10}, {1, 10}, {0, 11}, {0, 11}, {0, 11}, {0, 11}, {1, 10}, {1, 10}, {2, 9}, {4, 7}}};
constexpr std::array<Span, kRadioSize> kInnerDisc = {
    {{1, 0}, {4, 7}, {2, 9}, {2, 9}, {1, 10}, {1, 10}, {1, 10}, {1, 10}, {2, 9}, {2, 9}, {4, 7}, {1, 0}}};
constexpr std::array<Span, kRadioSize> kMiddle = {
    {{1, 0}, {1, 0}, {4, 7}, {3, 8}, {2, 9}, {2, 9}, {2, 9}, {2, 9}, {3, 8}, {4, 7}, {1, 0}, {1, 0}}};
constexpr std::array<Span, 4> kDot = {{{5, 6}, {4, 7}, {4, 7}, {5, 6}}};

bool In(const std::array<Span, kRadioSize>& disc, int x, int y) { return x >= disc[y].first && x <= disc[y].last; }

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
    Run(canvas, cx - half, cx + half, top + row, color);
  }
}

void DrawFocusRect(TCanvas& canvas, const TRect& r) {
  if (r.Empty()) return;
  auto invert = [&canvas](int x, int y) {
    TColor c = canvas.PixelAt(x, y);
    if (c == clNone) return;
    canvas.Pixel(x, y, static_cast<TColor>(~static_cast<std::uint32_t>(c) & 0xFFFFFF));
  };
  // One dot every other pixel, continuing round the corners.
  for (int x = r.left; x < r.right; x += 2) invert(x, r.top);
  for (int x = r.left + ((r.Height() - 1) % 2); x < r.right; x += 2) invert(x, r.bottom - 1);
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) invert(r.left, y);
  for (int y = r.top + 1 + ((r.Width() - 1) % 2); y < r.bottom - 1; y += 2) invert(r.right - 1, y);
}

void DrawControlText(TCanvas& canvas, TRect r, const AnsiString& text, std::uint32_t flags, bool enabled) {
  const TBrushStyle savedBrush = canvas.Brush().Style;
  const TColor savedColor = canvas.Font().Color();
  canvas.Brush().Style = TBrushStyle::bsClear;
  if (enabled) {
    DrawTextAnsi(canvas, text, r, flags);
  } else {
    // The classic engraved look: a white copy one pixel down-right under a grey one.
    TRect shadow = r.Offset(1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    DrawTextAnsi(canvas, text, shadow, flags);
    canvas.Font().SetColor(clBtnShadow);
    DrawTextAnsi(canvas, text, r, flags);
    canvas.Font().SetColor(savedColor);
  }
  canvas.Brush().Style = savedBrush;
}

int DrawGroupFrame(TCanvas& canvas, const TRect& bounds, const AnsiString& caption, TColor background, bool enabled) {
  const int captionHeight = caption.empty() ? 0 : canvas.TextHeight("0");
  const TBrush saved = canvas.Brush();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  const int top = bounds.top + (caption.empty() ? 0 : captionHeight / 2 - 1);
  // Etched: a white frame one pixel down-right under a grey one.
  canvas.Brush().Color = clBtnHighlight;
  canvas.FrameRect({bounds.left + 1, top + 1, bounds.right, bounds.bottom});
  canvas.Brush().Color = clBtnShadow;
  canvas.FrameRect({bounds.left, top, bounds.right - 1, bounds.bottom - 1});
  if (!caption.empty()) {
    TRect text{bounds.left + 8, bounds.top, bounds.left + 8, bounds.top + captionHeight};
    DrawTextAnsi(canvas, caption, text, DT_CALCRECT | DT_SINGLELINE);
    text.right = std::min(text.right, bounds.right - 1);
    canvas.Brush().Color = background;
    canvas.FillRect(text);
    DrawControlText(canvas, text, caption, DT_SINGLELINE, enabled);
  }
  canvas.Brush() = saved;
  return captionHeight;
}

void DrawCheckGlyph(TCanvas& canvas, int x, int y, TCheckGlyphState state, bool pushed, bool enabled, int zoom) {
  const Cells cells{canvas, x, y, std::max(1, zoom)};
  const int last = kCheckBoxSize - 1;
  // The sunken edge's two rings, in pattern pixels.
  cells.Ring(0, 0, kCheckBoxSize, kCheckBoxSize, clBtnShadow, clBtnHighlight);
  cells.Ring(1, 1, kCheckBoxSize - 1, kCheckBoxSize - 1, cl3DDkShadow, cl3DLight);
  const TColor face = (pushed || !enabled || state == TCheckGlyphState::Grayed) ? clBtnFace : clWindow;
  cells.Area(2, 2, last - 1, last - 1, face);
  if (state == TCheckGlyphState::Unchecked) return;
  const TColor mark = (enabled && state == TCheckGlyphState::Checked) ? clWindowText : clBtnShadow;
  // The classic tick: seven columns three pixels tall, down for three, then up for four.
  for (int i = 0; i < 7; ++i) {
    const int top = i <= 2 ? 5 + i : 9 - i;
    cells.Column(3 + i, top, top + 2, mark);
  }
}

void DrawRadioGlyph(TCanvas& canvas, int x, int y, bool checked, bool pushed, bool enabled, int zoom) {
  const Cells cells{canvas, x, y, std::max(1, zoom)};
  const TColor face = (pushed || !enabled) ? clBtnFace : clWindow;
  for (int row = 0; row < kRadioSize; ++row) {
    for (int col = 0; col < kRadioSize; ++col) {
      if (!In(kOuterDisc, col, row)) continue;
      // Above the diagonal from bottom-left to top-right the ring is shadowed, below it lit.
      const bool upperLeft = col + row < kRadioSize - 1;
      TColor c;
      if (!In(kInnerDisc, col, row)) {
        c = upperLeft ? clBtnShadow : clBtnHighlight;
      } else if (!In(kMiddle, col, row)) {
        c = upperLeft ? cl3DDkShadow : cl3DLight;
      } else {
        c = face;
      }
      cells.Area(col, row, col + 1, row + 1, c);
    }
  }
  if (!checked) return;
  const TColor dot = enabled ? clWindowText : clBtnShadow;
  for (int row = 0; row < 4; ++row) cells.Run(kDot[row].first, kDot[row].last, 4 + row, dot);
}

}  // namespace vcl
