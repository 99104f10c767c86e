// A plain geometric shape filled with a brush and outlined with a pen: the window's rounded body
// and the frame around the result box.
#pragma once

#include <algorithm>
#include <functional>

#include "vcl/forms/control.h"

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

// A shape's pen or brush as a published object, so that the layout can write Pen.Color and
// Brush.Style; every change is reported through OnChange.
template <class Tool>
class TShapeTool : public TPersistent {
 public:
  const Tool& Value() const { return tool_; }
  bool Assign(const TPersistent& source) override {
    const auto* other = dynamic_cast<const TShapeTool*>(&source);
    if (!other) return false;
    tool_ = other->tool_;
    Changed();
    return true;
  }

  std::function<void()> OnChange;

 protected:
  // Writes one field, reporting only a real change.
  template <class Field>
  void Update(Field Tool::*field, Field value) {
    if (tool_.*field == value) return;
    tool_.*field = value;
    Changed();
  }

 private:
  void Changed() {
    if (OnChange) OnChange();
  }

  Tool tool_;
};

class TShapePen : public TShapeTool<TPen> {
  VCL_CLASS_INFO
 public:
  TColor Color() const { return Value().Color; }
  void SetColor(TColor c) { Update(&TPen::Color, c); }
  int Width() const { return Value().Width; }
  void SetWidth(int w) { Update(&TPen::Width, std::max(0, w)); }
  TPenStyle Style() const { return Value().Style; }
  void SetStyle(TPenStyle s) { Update(&TPen::Style, s); }
};

class TShapeBrush : public TShapeTool<TBrush> {
  VCL_CLASS_INFO
 public:
  TColor Color() const { return Value().Color; }
  void SetColor(TColor c) { Update(&TBrush::Color, c); }
  TBrushStyle Style() const { return Value().Style; }
  void SetStyle(TBrushStyle s) { Update(&TBrush::Style, s); }
};

class TShape : public TGraphicControl {
  VCL_CLASS_INFO
 public:
  explicit TShape(TComponent* owner);

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);
  TShapePen* Pen() { return &pen_; }
  TShapeBrush* Brush() { return &brush_; }

  // Drawing only: nothing for a screen reader.
  bool AccessibleIgnored() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  TShapeType shape_ = TShapeType::stRectangle;
  TShapePen pen_;
  TShapeBrush brush_;
};

}  // namespace vcl
