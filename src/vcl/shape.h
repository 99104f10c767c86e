// A plain geometric shape filled with a brush and outlined with a pen: the window's rounded body
// and the frame around the result box.
#pragma once

#include <functional>

#include "vcl/control.h"

namespace vcl {

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
template <>
struct EnumNames<TShapeType> {
  static inline const std::vector<std::string_view> names = {"stRectangle",   "stSquare",  "stRoundRect",
                                                             "stRoundSquare", "stEllipse", "stCircle"};
};

template <>
struct EnumNames<TPenStyle> {
  static inline const std::vector<std::string_view> names = {"psSolid", "psDash", "psDot", "psClear"};
};
template <>
struct EnumNames<TBrushStyle> {
  static inline const std::vector<std::string_view> names = {"bsSolid", "bsClear"};
};

// The shape's pen as a published object, so that the layout can write Pen.Color and Pen.Width.
class TShapePen : public TPersistent {
  VCL_CLASS_INFO
 public:
  TColor Color() const { return pen_.Color; }
  void SetColor(TColor c);
  int Width() const { return pen_.Width; }
  void SetWidth(int w);
  TPenStyle Style() const { return pen_.Style; }
  void SetStyle(TPenStyle s);
  const TPen& Value() const { return pen_; }
  bool Assign(const TPersistent& source) override;

  std::function<void()> OnChange;

 private:
  void Changed();
  TPen pen_;
};

class TShapeBrush : public TPersistent {
  VCL_CLASS_INFO
 public:
  TColor Color() const { return brush_.Color; }
  void SetColor(TColor c);
  TBrushStyle Style() const { return brush_.Style; }
  void SetStyle(TBrushStyle s);
  const TBrush& Value() const { return brush_; }
  bool Assign(const TPersistent& source) override;

  std::function<void()> OnChange;

 private:
  void Changed();
  TBrush brush_;
};

class TShape : public TGraphicControl {
  VCL_CLASS_INFO
 public:
  explicit TShape(TComponent* owner);

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);
  TShapePen* Pen() { return &pen_; }
  TShapeBrush* Brush() { return &brush_; }

  void Paint(TCanvas& canvas) override;

 private:
  TShapeType shape_ = TShapeType::stRectangle;
  TShapePen pen_;
  TShapeBrush brush_;
};

}  // namespace vcl
