// Drawing on a 24-bit picture with pen, brush and font, with the pixel rules of the classic
// Windows graphics functions: right and bottom edges are not included, an outline lies inside
// the shape's rectangle, and a shape is filled with the brush and outlined with the pen.
#pragma once

#include <span>
#include <vector>

#include "vcl/graphics/bitmap.h"
#include "vcl/graphics/font.h"

namespace vcl {

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

class TCanvas {
 public:
  // Draws on `target`; the view must outlive the canvas or be replaced with SetTarget.
  explicit TCanvas(platform::MutablePixelView target = {});
  void SetTarget(platform::MutablePixelView target);
  platform::MutablePixelView Target() const { return target_; }

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }

  // Where the canvas's (0, 0) lies on the target, and the part of the target it may touch
  // (target coordinates). Controls paint through this: origin at the control, clip to it.
  void SetOrigin(TPoint origin) { origin_ = origin; }
  TPoint Origin() const { return origin_; }
  void SetClip(const TRect& targetClip);
  TRect Clip() const { return clip_; }
  // The clip in canvas coordinates.
  TRect ClipRect() const { return clip_.Offset(-origin_.x, -origin_.y); }

  TPoint PenPos() const { return penPos_; }
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  // A line from the pen position to (x, y), the end point not drawn.
  void LineTo(int x, int y);
  void Pixel(int x, int y, TColor color);
  TColor PixelAt(int x, int y) const;

  void FillRect(const TRect& r);                             // brush only
  void FrameRect(const TRect& r);                            // one-pixel frame in the brush colour
  void Rectangle(int left, int top, int right, int bottom);  // brush inside, pen outline
  void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  // Rounded rectangle with corner ellipses w × h.
  void RoundRect(int left, int top, int right, int bottom, int w, int h);
  void Ellipse(int left, int top, int right, int bottom);
  // A closed polygon filled with the brush (alternate rule) and outlined with the pen.
  void Polygon(std::span<const TPoint> points);
  void Polyline(std::span<const TPoint> points);

  // Text in the canvas font, top-left at (x, y); the background filled with the brush unless
  // the brush is clear.
  void TextOut(int x, int y, const AnsiString& text);
  void TextRect(const TRect& r, int x, int y, const AnsiString& text);  // clipped to r
  int TextWidth(const AnsiString& text);
  int TextHeight(const AnsiString& text);
  TPoint TextExtent(const AnsiString& text);  // x: width, y: height
  // The same for wide texts.
  int TextWidthW(const WideString& text);

  // Copies a bitmap with its top-left at (x, y); a transparent bitmap leaves its
  // transparent colour out.
  void Draw(int x, int y, const TBitmap& bitmap);
  void Draw(int x, int y, const TIcon& icon);
  // Copies part of a bitmap 1:1 (SRCCOPY of the same size).
  void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect);
  // Copies part of any picture 1:1 with its top-left at (x, y); the parts of sourceRect that lie
  // outside the picture are left out.
  void CopyPixels(int x, int y, platform::PixelView source, const TRect& sourceRect);

  // Low level: the text run in the canvas font at (x, baseline y), clipped; used by DrawText.
  void DrawRun(std::u32string_view run, int x, int baselineY, TColor color);
  int RunWidth(std::u32string_view run);

 private:
  // TextOut for either string kind: background, glyphs, pen moved past the run.
  void RunOut(int x, int y, std::u32string_view run);

  platform::MutablePixelView target_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint origin_;
  TRect clip_;
  TPoint penPos_;
};

}  // namespace vcl
