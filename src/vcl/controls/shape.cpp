#include "vcl/controls/shape.h"

#include <algorithm>

namespace vcl {

// --- TShapePen ------------------------------------------------------------------------------------

const TClassInfo& TShapePen::StaticClass() {
  static const TClassInfo info = TClassBuilder<TShapePen>("TShapePen", &TPersistent::StaticClass())
                                     .Property("Color", &TShapePen::Color, &TShapePen::SetColor)
                                     .Property("Width", &TShapePen::Width, &TShapePen::SetWidth)
                                     .Property("Style", &TShapePen::Style, &TShapePen::SetStyle)
                                     .Build();
  return info;
}

// --- TShapeBrush ----------------------------------------------------------------------------------

const TClassInfo& TShapeBrush::StaticClass() {
  static const TClassInfo info = TClassBuilder<TShapeBrush>("TShapeBrush", &TPersistent::StaticClass())
                                     .Property("Color", &TShapeBrush::Color, &TShapeBrush::SetColor)
                                     .Property("Style", &TShapeBrush::Style, &TShapeBrush::SetStyle)
                                     .Build();
  return info;
}

// --- TShape ---------------------------------------------------------------------------------------

const TClassInfo& TShape::StaticClass() {
  static const TClassInfo info = TClassBuilder<TShape>("TShape", &TGraphicControl::StaticClass())
                                     .Property("Shape", &TShape::Shape, &TShape::SetShape)
                                     .Object("Pen", &TShape::Pen)
                                     .Object("Brush", &TShape::Brush)
                                     .Creatable()
                                     .Build();
  return info;
}

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 65);
  pen_.OnChange = [this] { Invalidate(); };
  brush_.OnChange = [this] { Invalidate(); };
}

void TShape::SetShape(TShapeType shape) {
  if (shape == shape_) return;
  shape_ = shape;
  Invalidate();
}

// As the classic shape: the outline lies inside the bounds, inset by half the pen width; square
// kinds are centred; round corners take a quarter of the shorter side.
void TShape::Paint(TCanvas& canvas) {
  canvas.Pen() = pen_.Value();
  canvas.Brush() = brush_.Value();
  const int penWidth = pen_.Width();
  int x = penWidth / 2;
  int y = x;
  int w = Width() - penWidth + 1;
  int h = Height() - penWidth + 1;
  if (penWidth == 0) {
    --w;
    --h;
  }
  const int side = std::min(w, h);
  if (shape_ == TShapeType::stSquare || shape_ == TShapeType::stRoundSquare || shape_ == TShapeType::stCircle) {
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = side;
    h = side;
  }
  switch (shape_) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
      canvas.Rectangle(x, y, x + w, y + h);
      break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare:
      canvas.RoundRect(x, y, x + w, y + h, side / 4, side / 4);
      break;
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
      canvas.Ellipse(x, y, x + w, y + h);
      break;
  }
}

}  // namespace vcl
