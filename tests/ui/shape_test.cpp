// The shape: the rounded rectangle of the window's body, the other kinds and the pen width.
#include "vcl/controls/shape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "simple_controls_fixture.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::headless::Rgb;

// Checks what a shape control paints by comparing single pixels of the form's picture with exact
// colours. One test sets the pen, brush and kind through dotted property names, the other through
// setters, and the latter also changes a shape that is already shown. Pixels are read only after
// the form is shown or the messages are pumped, because PixelOf reads the last picture drawn.
std::string Describe(Rgb c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

TLayoutValue Ident(const std::string& name) {
  TLayoutValue v;
  v.kind = TLayoutValue::Kind::Ident;
  v.text = name;
  return v;
}

TEST_F(SimpleControls, RoundRectShapeLeavesItsCornersAndDrawsASilverOutline) {
  auto* body = Add<TShape>(form_, 0, 0, 297, 225);
  // As the layout writes it.
  ASSERT_TRUE(SetByName(*body, "Pen.Color", Ident("clSilver")));
  ASSERT_TRUE(SetByName(*body, "Brush.Color", Ident("clWhite")));
  ASSERT_TRUE(SetByName(*body, "Shape", Ident("stRoundRect")));
  EXPECT_FALSE(SetByName(*body, "Shape", Ident("stHexagon")));
  EXPECT_EQ(body->Pen()->Color(), clSilver);
  ShowForm();

  const Rgb green = RgbOfColor(clGreen), silver = RgbOfColor(clSilver), white = RgbOfColor(clWhite);
  struct Case {
    int x, y;
    Rgb expected;
  };
  // Corner ellipses of 225 / 4 = 56 pixels: a radius of 28.
  const Case cases[] = {
      {0, 0, green},      {1, 1, green},     {6, 6, green},     {296, 0, green},    {0, 224, green},
      {296, 224, green},  {292, 220, green}, {148, 0, silver},  {148, 224, silver}, {0, 112, silver},
      {296, 112, silver}, {28, 0, silver},   {0, 28, silver},   {148, 112, white},  {148, 1, white},
      {1, 112, white},    {14, 14, white},   {295, 112, white}, {148, 223, white},  {297, 112, green},
  };
  // The arc's centre is (28, 28): (6, 6) lies about 31 pixels from it and stays green, (14, 14)
  // about 20 and is filled. Column 297 is the first one past the right edge.
  for (const Case& c : cases) {
    EXPECT_EQ(PixelOf(body, c.x, c.y), c.expected)
        << "at " << c.x << "," << c.y << ": " << Describe(PixelOf(body, c.x, c.y));
  }
  Screenshot("simple_shape");
}

TEST_F(SimpleControls, ShapeKindsAndPenWidth) {
  auto* shape = Add<TShape>(form_, 10, 10, 60, 40);
  shape->SetShape(TShapeType::stCircle);
  shape->Pen()->SetColor(clBlack);
  shape->Brush()->SetColor(clRed);
  ShowForm();
  // A circle of 40 centred in 60: the sides left and right of it stay the form's.
  EXPECT_EQ(PixelOf(shape, 5, 20), RgbOfColor(clGreen));
  // The circle starts at (60 - 40) / 2 = 10, so column 10 is its outline at mid height.
  EXPECT_EQ(PixelOf(shape, 10, 20), RgbOfColor(clBlack));
  EXPECT_EQ(PixelOf(shape, 30, 20), RgbOfColor(clRed));
  EXPECT_EQ(PixelOf(shape, 55, 20), RgbOfColor(clGreen));

  shape->SetShape(TShapeType::stRectangle);
  shape->Pen()->SetWidth(3);
  shape->Brush()->SetStyle(TBrushStyle::bsClear);
  Pump();
  // Column 1 is black only because the pen is 3 wide; a 1-pixel outline would end at column 0.
  EXPECT_EQ(PixelOf(shape, 1, 20), RgbOfColor(clBlack));
  EXPECT_EQ(PixelOf(shape, 30, 20), RgbOfColor(clGreen));
}

}  // namespace
