#include "vcl/graphics/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "runtime/codepage.h"
#include "runtime/int128.h"

// Pixel rules, as the classic Windows graphics functions:
// - A shape's rectangle excludes its right column and bottom row; a one-pixel outline lies on
//   its outermost columns and rows, and the brush fills what lies inside the outline.
// - With a clear pen, Rectangle, RoundRect and Ellipse fill an area one pixel narrower and lower
//   (l..r-2 by t..b-2), as the classic functions do with a null pen; Polygon fills as it is.
// - Lines leave out their end point; polygon outlines include every vertex.
// - Polygons are filled with the alternate (even-odd) rule. As in the classic functions, a pixel's
//   centre is its integer coordinate: pixel (x, y) is filled when the point (x, y) lies inside, a
//   point on a left or top edge counting as inside and one on a right or bottom edge as outside.
// - Corner ellipses and ellipses take the pixels whose centres lie in the ellipse inscribed in the
//   rectangle; the outline is the part of that area that touches the outside, so it is closed,
//   one pixel thick and symmetric left to right and top to bottom.
// - Wider pens thicken outlines inward and lines across their direction; dashed and dotted pens
//   apply to lines only. Everything is clipped to the clip rectangle and the target.
namespace vcl {
namespace {

using i64 = std::int64_t;
using i128 = Int128;

// Shapes farther than this outside the clip are cut back to it, so that the ellipse arithmetic
// stays within 128 bits; nothing visible changes for rectangles.
constexpr i64 kFarAway = i64{1} << 28;
// Wider pens are drawn this wide.
constexpr int kMaxPenWidth = 256;

struct Rgb {
  std::uint8_t b = 0, g = 0, r = 0;
};

Rgb RgbOf(TColor color) {
  const std::uint32_t v = ColorToRGB(color);
  return {BlueOf(v), GreenOf(v), RedOf(v)};
}

i64 FloorDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<i64>(q);
}

i64 CeilDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if ((a % b != 0) && (a > 0)) ++q;
  return static_cast<i64>(q);
}

std::uint64_t ISqrt(std::uint64_t n) {
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(n)));
  while (r > 0 && r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// Inclusive column range of one row of a shape.
struct Span {
  i64 left = 0;
  i64 right = -1;
  bool Empty() const { return right < left; }
};

// A rectangle with corner ellipses cw x ch: cw = ch = 0 is a plain rectangle, cw and ch equal to
// the rectangle's size an ellipse.
struct RoundBox {
  i64 left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
  i64 cw = 0, ch = 0;

  bool Empty() const { return right <= left || bottom <= top; }

  // How far row k of the corner ellipse (counted from its top) lies inside the box's side; -1
  // when the ellipse has no pixel in that row.
  i64 Inset(i64 k) const {
    if (cw <= 0 || ch <= 0 || 2 * k + 1 >= ch) return 0;
    // Pixel centres inside the ellipse: u^2 ch^2 + v^2 cw^2 <= cw^2 ch^2 with u = 2x+1-cw, v = 2k+1-ch.
    const i128 v = 2 * k + 1 - ch;
    const i128 cw2 = static_cast<i128>(cw) * cw;
    const i128 ch2 = static_cast<i128>(ch) * ch;
    const i128 rest = cw2 * ch2 - v * v * cw2;
    if (rest < 0) return -1;
    auto umax = static_cast<i64>(ISqrt(static_cast<std::uint64_t>(rest / ch2)));
    if (((umax - (cw + 1)) & 1) != 0) --umax;  // u has the parity of cw + 1
    if (umax < 0) return -1;
    return (cw - 1 - umax) / 2;
  }

  Span Row(i64 y) const {
    if (Empty() || y < top || y >= bottom) return {};
    const i64 k = std::min(y - top, bottom - 1 - y);
    const i64 inset = Inset(k);
    if (inset < 0) return {};
    return {left + inset, right - 1 - inset};
  }

  // The box with `by` pixels taken from every side and the corners shrunk to match.
  RoundBox Shrunk(i64 by) const {
    return {left + by, top + by, right - by, bottom - by, std::max<i64>(0, cw - 2 * by), std::max<i64>(0, ch - 2 * by)};
  }
};

// The row's pixels that have all four neighbours inside the shape.
Span InteriorRow(const RoundBox& box, i64 y) {
  const Span above = box.Row(y - 1), here = box.Row(y), below = box.Row(y + 1);
  if (above.Empty() || here.Empty() || below.Empty()) return {};
  return {std::max({above.left, below.left, here.left + 1}), std::min({above.right, below.right, here.right - 1})};
}

// Draws into the target in canvas coordinates: the origin is added and the clip applied here.
class Painter {
 public:
  Painter(platform::MutablePixelView target, const TRect& targetClip, TPoint origin) : target_(target) {
    const TRect bounds{0, 0, target.width, target.height};
    const TRect clip = target.bits ? targetClip.Intersect(bounds) : TRect{};
    ox_ = origin.x;
    oy_ = origin.y;
    left_ = clip.left - ox_;
    top_ = clip.top - oy_;
    right_ = clip.right - ox_;
    bottom_ = clip.bottom - oy_;
    if (clip.Empty()) right_ = left_;
  }

  bool Empty() const { return right_ <= left_ || bottom_ <= top_; }
  i64 Left() const { return left_; }
  i64 Top() const { return top_; }
  i64 Right() const { return right_; }
  i64 Bottom() const { return bottom_; }

  std::uint8_t* At(i64 x, i64 y) const {
    return target_.bits + static_cast<std::size_t>(y + oy_) * static_cast<std::size_t>(target_.stride) +
           static_cast<std::size_t>(x + ox_) * 3;
  }

  bool Inside(i64 x, i64 y) const { return x >= left_ && x < right_ && y >= top_ && y < bottom_; }

  void Plot(i64 x, i64 y, Rgb c) const {
    if (!Inside(x, y)) return;
    std::uint8_t* p = At(x, y);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }

  // Columns x0..x1-1 of row y.
  void HSpan(i64 y, i64 x0, i64 x1, Rgb c) const {
    if (y < top_ || y >= bottom_) return;
    x0 = std::max(x0, left_);
    x1 = std::min(x1, right_);
    if (x1 <= x0) return;
    std::uint8_t* p = At(x0, y);
    i64 n = x1 - x0;
    // Four pixels make twelve bytes of a repeating pattern, stored in two moves, not twelve.
    if (n >= 4) {
      std::uint8_t four[12];
      for (int i = 0; i < 12; i += 3) {
        four[i] = c.b;
        four[i + 1] = c.g;
        four[i + 2] = c.r;
      }
      for (; n >= 4; n -= 4, p += 12) std::memcpy(p, four, sizeof four);
    }
    for (; n > 0; --n, p += 3) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }

  void Fill(i64 l, i64 t, i64 r, i64 b, Rgb c) const {
    for (i64 y = std::max(t, top_), end = std::min(b, bottom_); y < end; ++y) HSpan(y, l, r, c);
  }

  // A Bresenham line; `width` lines side by side across the main direction for wider pens.
  void Line(i64 x0, i64 y0, i64 x1, i64 y1, bool withEnd, const TPen& pen) const {
    if (pen.Style == TPenStyle::psClear || Empty()) return;
    const Rgb c = RgbOf(pen.Color);
    const int width = std::clamp(pen.Width, 1, kMaxPenWidth);
    const i64 dx = x1 - x0, dy = y1 - y0;
    const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const i64 sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const i64 steps = xMajor ? adx : ady;
    const i64 last = withEnd ? steps : steps - 1;
    if (last < 0) return;
    // Only the steps whose main coordinate falls into the clip are walked.
    const i64 lo = xMajor ? left_ : top_, hi = xMajor ? right_ : bottom_;
    const i64 start = xMajor ? x0 : y0, dir = xMajor ? sx : sy;
    i64 first = 0, lastStep = last;
    if (dir > 0) {
      first = std::max<i64>(first, lo - start);
      lastStep = std::min<i64>(lastStep, hi - 1 - start);
    } else {
      first = std::max<i64>(first, start - (hi - 1));
      lastStep = std::min<i64>(lastStep, start - lo);
    }
    const i64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const i64 minorStart = xMajor ? y0 : x0, minorDir = xMajor ? sy : sx;
    const i64 lowSide = -(width - 1) / 2;
    for (i64 i = first; i <= lastStep; ++i) {
      if (!PatternOn(pen.Style, i)) continue;
      const i64 m = major == 0 ? 0 : FloorDiv(static_cast<i128>(2) * i * minor + major, static_cast<i128>(2) * major);
      const i64 a = start + dir * i, b = minorStart + minorDir * m;
      for (i64 w = lowSide; w < lowSide + width; ++w) {
        if (xMajor) {
          Plot(a, b + w, c);
        } else {
          Plot(b + w, a, c);
        }
      }
    }
  }

  // A closed polygon filled with the alternate rule.
  void FillPolygon(std::span<const TPoint> points, Rgb c) const {
    if (points.size() < 3 || Empty()) return;
    i64 minY = points[0].y, maxY = points[0].y;
    for (const TPoint& p : points) {
      minY = std::min<i64>(minY, p.y);
      maxY = std::max<i64>(maxY, p.y);
    }
    std::vector<i64> crossings;
    for (i64 y = std::max(minY, top_), end = std::min(maxY, bottom_); y < end; ++y) {
      crossings.clear();
      for (std::size_t k = 0; k < points.size(); ++k) {
        TPoint a = points[k], b = points[(k + 1) % points.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (y < a.y || y >= b.y) continue;
        // The edge crosses row y at x = a.x + (y - a.y)(b.x - a.x) / (b.y - a.y); the first pixel at
        // or right of that point starts (or ends) a run.
        const i128 d = static_cast<i64>(b.y) - a.y;
        const i128 n = static_cast<i128>(a.x) * d + static_cast<i128>(y - a.y) * (static_cast<i64>(b.x) - a.x);
        crossings.push_back(CeilDiv(n, d));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) HSpan(y, crossings[k], crossings[k + 1], c);
    }
  }

  // Rectangles, rounded rectangles and ellipses: the pen's outline and the brush inside it.
  void RoundShape(RoundBox box, const TPen& pen, const TBrush& brush) const {
    const bool hasPen = pen.Style != TPenStyle::psClear;
    const bool hasBrush = brush.Style != TBrushStyle::bsClear;
    if (!hasPen && !hasBrush) return;
    if (box.right < box.left) std::swap(box.left, box.right);
    if (box.bottom < box.top) std::swap(box.top, box.bottom);
    if (!hasPen) {
      --box.right;
      --box.bottom;
    }
    box.left = std::max(box.left, left_ - kFarAway);
    box.top = std::max(box.top, top_ - kFarAway);
    box.right = std::min(box.right, right_ + kFarAway);
    box.bottom = std::min(box.bottom, bottom_ + kFarAway);
    box.cw = std::min(box.cw < 0 ? -box.cw : box.cw, box.right - box.left);
    box.ch = std::min(box.ch < 0 ? -box.ch : box.ch, box.bottom - box.top);
    if (box.Empty() || Empty()) return;
    const Rgb penColor = RgbOf(pen.Color), brushColor = RgbOf(brush.Color);
    const RoundBox inner = box.Shrunk(std::clamp(pen.Width, 1, kMaxPenWidth) - 1);
    for (i64 y = std::max(box.top, top_), end = std::min(box.bottom, bottom_); y < end; ++y) {
      const Span row = box.Row(y);
      if (row.Empty()) continue;
      if (!hasPen) {
        HSpan(y, row.left, row.right + 1, brushColor);
        continue;
      }
      Span fill = InteriorRow(inner, y);
      fill.left = std::max(fill.left, row.left);
      fill.right = std::min(fill.right, row.right);
      if (fill.Empty()) {
        HSpan(y, row.left, row.right + 1, penColor);
        continue;
      }
      HSpan(y, row.left, fill.left, penColor);
      HSpan(y, fill.right + 1, row.right + 1, penColor);
      if (hasBrush) HSpan(y, fill.left, fill.right + 1, brushColor);
    }
  }

  // Copies `source` with its (sx, sy) at (x, y), leaving out `key` when given.
  void Blit(i64 x, i64 y, platform::PixelView source, TRect part, std::optional<Rgb> key) const {
    part = part.Intersect({0, 0, source.width, source.height});
    if (part.Empty() || !source.bits || Empty()) return;
    const i64 dl = std::max(x, left_), dt = std::max(y, top_);
    const i64 dr = std::min(x + part.Width(), right_), db = std::min(y + part.Height(), bottom_);
    if (dr <= dl || db <= dt) return;
    // Copying a picture onto itself: take the rows from a copy of the source first.
    std::vector<std::uint8_t> copy;
    const std::uint8_t* bits = source.bits;
    const std::size_t size = static_cast<std::size_t>(source.stride) * static_cast<std::size_t>(source.height);
    if (bits < target_.bits + static_cast<std::size_t>(target_.stride) * target_.height && target_.bits < bits + size) {
      copy.assign(bits, bits + size);
      bits = copy.data();
    }
    for (i64 ty = dt; ty < db; ++ty) {
      const std::uint8_t* src = bits + static_cast<std::size_t>(part.top + (ty - y)) * source.stride +
                                static_cast<std::size_t>(part.left + (dl - x)) * 3;
      std::uint8_t* dst = At(dl, ty);
      if (!key) {
        std::memcpy(dst, src, static_cast<std::size_t>(dr - dl) * 3);
        continue;
      }
      for (i64 tx = dl; tx < dr; ++tx, src += 3, dst += 3) {
        if (src[0] == key->b && src[1] == key->g && src[2] == key->r) continue;
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
      }
    }
  }

 private:
  static bool PatternOn(TPenStyle style, i64 step) {
    switch (style) {
      case TPenStyle::psDash:
        return step % 24 < 18;
      case TPenStyle::psDot:
        return step % 6 < 3;
      default:
        return true;
    }
  }

  platform::MutablePixelView target_;
  i64 ox_ = 0, oy_ = 0;
  i64 left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // the clip in canvas coordinates
};

int ClampToInt(i64 v) { return static_cast<int>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

TCanvas::TCanvas(platform::MutablePixelView target) { SetTarget(target); }

void TCanvas::SetTarget(platform::MutablePixelView target) {
  target_ = target;
  clip_ = {0, 0, target.width, target.height};
}

void TCanvas::SetClip(const TRect& targetClip) { clip_ = targetClip.Intersect({0, 0, target_.width, target_.height}); }

void TCanvas::LineTo(int x, int y) {
  Painter(target_, clip_, origin_).Line(penPos_.x, penPos_.y, x, y, false, pen_);
  penPos_ = {x, y};
}

void TCanvas::Pixel(int x, int y, TColor color) { Painter(target_, clip_, origin_).Plot(x, y, RgbOf(color)); }

TColor TCanvas::PixelAt(int x, int y) const {
  const Painter painter(target_, clip_, origin_);
  if (!painter.Inside(x, y)) return clNone;
  const std::uint8_t* p = painter.At(x, y);
  return static_cast<TColor>(p[0] << 16 | p[1] << 8 | p[2]);
}

void TCanvas::FillRect(const TRect& r) {
  if (brush_.Style == TBrushStyle::bsClear) return;
  Painter(target_, clip_, origin_).Fill(r.left, r.top, r.right, r.bottom, RgbOf(brush_.Color));
}

void TCanvas::FrameRect(const TRect& r) {
  if (brush_.Style == TBrushStyle::bsClear || r.Empty()) return;
  const Painter painter(target_, clip_, origin_);
  const Rgb c = RgbOf(brush_.Color);
  const i64 l = r.left, t = r.top, rt = r.right, b = r.bottom;
  painter.Fill(l, t, rt, t + 1, c);
  painter.Fill(l, b - 1, rt, b, c);
  painter.Fill(l, t, l + 1, b, c);
  painter.Fill(rt - 1, t, rt, b, c);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  Painter(target_, clip_, origin_).RoundShape({left, top, right, bottom, 0, 0}, pen_, brush_);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int w, int h) {
  Painter(target_, clip_, origin_).RoundShape({left, top, right, bottom, w, h}, pen_, brush_);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  const i64 w = static_cast<i64>(right) - left, h = static_cast<i64>(bottom) - top;
  Painter(target_, clip_, origin_).RoundShape({left, top, right, bottom, w, h}, pen_, brush_);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  const Painter painter(target_, clip_, origin_);
  if (brush_.Style != TBrushStyle::bsClear) painter.FillPolygon(points, RgbOf(brush_.Color));
  for (std::size_t k = 0; k < points.size(); ++k) {
    const TPoint a = points[k], b = points[(k + 1) % points.size()];
    painter.Line(a.x, a.y, b.x, b.y, true, pen_);
  }
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  const Painter painter(target_, clip_, origin_);
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    painter.Line(points[k].x, points[k].y, points[k + 1].x, points[k + 1].y, false, pen_);
  }
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) { RunOut(x, y, AnsiToUtf32(text)); }

void TCanvas::RunOut(int x, int y, std::u32string_view run) {
  const int width = RunWidth(run);
  const platform::FontMetrics m = font_.Metrics();
  if (brush_.Style != TBrushStyle::bsClear) {
    Painter(target_, clip_, origin_)
        .Fill(x, y, static_cast<i64>(x) + width, static_cast<i64>(y) + m.height, RgbOf(brush_.Color));
  }
  DrawRun(run, x, ClampToInt(static_cast<i64>(y) + m.ascent), font_.Color());
  penPos_ = {ClampToInt(static_cast<i64>(x) + width), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text) {
  const TRect saved = clip_;
  const i64 l = static_cast<i64>(r.left) + origin_.x, t = static_cast<i64>(r.top) + origin_.y;
  const i64 rt = static_cast<i64>(r.right) + origin_.x, b = static_cast<i64>(r.bottom) + origin_.y;
  clip_ = clip_.Intersect({ClampToInt(l), ClampToInt(t), ClampToInt(rt), ClampToInt(b)});
  if (brush_.Style != TBrushStyle::bsClear) FillRect(r);
  const std::u32string run = AnsiToUtf32(text);
  DrawRun(run, x, ClampToInt(static_cast<i64>(y) + font_.Metrics().ascent), font_.Color());
  clip_ = saved;
}

int TCanvas::TextWidth(const AnsiString& text) { return RunWidth(AnsiToUtf32(text)); }

int TCanvas::TextHeight(const AnsiString&) { return font_.Metrics().height; }

TPoint TCanvas::TextExtent(const AnsiString& text) { return {TextWidth(text), TextHeight(text)}; }

int TCanvas::TextWidthW(const WideString& text) { return RunWidth(WideToUtf32(text)); }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  std::optional<Rgb> key;
  if (bitmap.Transparent()) key = RgbOf(bitmap.TransparentColor());
  Painter(target_, clip_, origin_).Blit(x, y, bitmap.View(), {0, 0, bitmap.Width(), bitmap.Height()}, key);
}

void TCanvas::Draw(int x, int y, const TIcon& icon) {
  const Painter painter(target_, clip_, origin_);
  for (int iy = 0; iy < icon.Height(); ++iy) {
    for (int ix = 0; ix < icon.Width(); ++ix) {
      if (!icon.OpaqueAt(ix, iy)) continue;
      const std::uint32_t bgr = icon.PixelAt(ix, iy);
      painter.Plot(static_cast<i64>(x) + ix, static_cast<i64>(y) + iy, {BlueOf(bgr), GreenOf(bgr), RedOf(bgr)});
    }
  }
}

void TCanvas::CopyPixels(int x, int y, platform::PixelView source, const TRect& sourceRect) {
  const TRect part = sourceRect.Intersect({0, 0, source.width, source.height});
  if (part.Empty()) return;
  const i64 dx = static_cast<i64>(x) + part.left - sourceRect.left;
  const i64 dy = static_cast<i64>(y) + part.top - sourceRect.top;
  Painter(target_, clip_, origin_).Blit(dx, dy, source, part, std::nullopt);
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
  const Painter painter(target_, clip_, origin_);
  if (dest.Width() == sourceRect.Width() && dest.Height() == sourceRect.Height()) {
    painter.Blit(dest.left, dest.top, source.View(), sourceRect, std::nullopt);
    return;
  }
  // Different sizes: nearest pixel, as a stretching copy without smoothing.
  if (dest.Empty() || sourceRect.Empty()) return;
  const i64 dw = static_cast<i64>(dest.right) - dest.left, dh = static_cast<i64>(dest.bottom) - dest.top;
  const i64 sw = static_cast<i64>(sourceRect.right) - sourceRect.left;
  const i64 sh = static_cast<i64>(sourceRect.bottom) - sourceRect.top;
  std::vector<std::uint8_t> copy(source.View().bits,
                                 source.View().bits + static_cast<std::size_t>(source.Stride()) * source.Height());
  for (i64 y = std::max<i64>(dest.top, painter.Top()), yEnd = std::min<i64>(dest.bottom, painter.Bottom()); y < yEnd;
       ++y) {
    const i64 sy = sourceRect.top + static_cast<i64>(static_cast<i128>(y - dest.top) * sh / dh);
    if (sy < 0 || sy >= source.Height()) continue;
    for (i64 x = std::max<i64>(dest.left, painter.Left()), xEnd = std::min<i64>(dest.right, painter.Right()); x < xEnd;
         ++x) {
      const i64 sx = sourceRect.left + static_cast<i64>(static_cast<i128>(x - dest.left) * sw / dw);
      if (sx < 0 || sx >= source.Width()) continue;
      const std::uint8_t* p = copy.data() + static_cast<std::size_t>(sy) * source.Stride() + sx * 3;
      painter.Plot(x, y, {p[0], p[1], p[2]});
    }
  }
}

void TCanvas::DrawRun(std::u32string_view run, int x, int baselineY, TColor color) {
  const Painter painter(target_, clip_, origin_);
  if (painter.Empty() || run.empty()) return;
  platform::FontService& fonts = platform::Current().Fonts();
  const platform::FontId font = font_.Handle();
  const platform::FontMetrics m = fonts.Metrics(font);
  // Glyphs may reach a little beyond their advance and their line (italics, accents).
  const i64 slack = std::max(m.height, 8);
  if (static_cast<i64>(baselineY) + m.descent + slack <= painter.Top() ||
      static_cast<i64>(baselineY) - m.ascent - slack >= painter.Bottom()) {
    return;
  }
  // Only the characters that can reach the clip go to the font service: a long text costs its
  // advances, not its glyphs.
  std::size_t first = 0;
  i64 pen = x;
  while (first < run.size()) {
    const int advance = fonts.Advance(font, run[first]);
    if (pen + advance + slack > painter.Left()) break;
    pen += advance;
    ++first;
  }
  std::size_t end = first;
  for (i64 p = pen; end < run.size() && p - slack < painter.Right(); ++end) p += fonts.Advance(font, run[end]);
  if (end == first) return;
  const std::uint32_t rgb = ColorToRGB(color);
  const TRect clip{ClampToInt(painter.Left() + origin_.x), ClampToInt(painter.Top() + origin_.y),
                   ClampToInt(painter.Right() + origin_.x), ClampToInt(painter.Bottom() + origin_.y)};
  fonts.Draw(font, run.substr(first, end - first), ClampToInt(pen + origin_.x), ClampToInt(baselineY + i64{origin_.y}),
             RedOf(rgb), GreenOf(rgb), BlueOf(rgb), target_, clip);
}

int TCanvas::RunWidth(std::u32string_view run) {
  if (run.empty()) return 0;
  platform::FontService& fonts = platform::Current().Fonts();
  const platform::FontId font = font_.Handle();
  i64 width = 0;
  for (char32_t ch : run) width += fonts.Advance(font, ch);
  return ClampToInt(width);
}

}  // namespace vcl
