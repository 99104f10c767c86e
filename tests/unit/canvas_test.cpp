// Pixel checks of the canvas: every pixel inside and outside each drawn shape.
#include "vcl/graphics/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "ascii_picture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace vcl {
namespace {

constexpr TColor kBackground = clGreen;  // the form's colour key: what a shape must leave alone

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::headless::Install(); }
  void TearDown() override { platform::Uninstall(); }

  // A bitmap of the given size in the background colour, with black pen and white brush.
  TCanvas& Fresh(int width, int height) {
    bitmap_.SetSize(width, height);
    TCanvas& c = bitmap_.Canvas();
    c.SetOrigin({0, 0});
    c.SetClip({0, 0, width, height});
    c.Brush().Color = kBackground;
    c.Brush().Style = TBrushStyle::bsSolid;
    c.FillRect({0, 0, width, height});
    c.Pen() = TPen{clBlack, 1, TPenStyle::psSolid};
    c.Brush().Color = clWhite;
    return c;
  }

  // One character a pixel: '.' background, '#' black, 'o' white, '?' anything else.
  testsupport::AsciiRows Picture() {
    return testsupport::AsciiPicture(bitmap_.Width(), bitmap_.Height(), [this](int x, int y) {
      return testsupport::SymbolOf(Px(x, y), {{clGreen, '.'}, {clBlack, '#'}, {clWhite, 'o'}});
    });
  }

  // Reads the bitmap directly, not through the canvas under test.
  TColor Px(int x, int y) {
    const std::uint8_t* p = bitmap_.ScanLine(y) + x * 3;
    return static_cast<TColor>(p[0] << 16 | p[1] << 8 | p[2]);
  }

  TBitmap bitmap_;
};

using testsupport::Lines;

#define EXPECT_PICTURE(expected) EXPECT_EQ(Lines(Picture()), Lines(expected))

TEST_F(CanvasTest, RectangleFollowsThePenAndBrushRules) {
  struct Case {
    const char* name;
    TPenStyle pen;
    TBrushStyle brush;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"pen and brush",
       TPenStyle::psSolid,
       TBrushStyle::bsSolid,
       {".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."}},
      {"clear brush keeps the inside",
       TPenStyle::psSolid,
       TBrushStyle::bsClear,
       {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
      // A null pen fills one column and one row less, as the classic function does.
      {"clear pen",
       TPenStyle::psClear,
       TBrushStyle::bsSolid,
       {".......", ".oooo..", ".oooo..", ".oooo..", ".......", "......."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCanvas& canvas = Fresh(7, 6);
    canvas.Pen().Style = c.pen;
    canvas.Brush().Style = c.brush;
    canvas.Rectangle(1, 1, 6, 5);
    EXPECT_PICTURE(c.expected);
  }
}

TEST_F(CanvasTest, RectangleWithSwappedCornersIsTheSameRectangle) {
  Fresh(7, 6).Rectangle(6, 5, 1, 1);
  EXPECT_PICTURE((std::vector<std::string>{".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."}));
}

TEST_F(CanvasTest, FillRectAndFrameRectUseTheBrushOnly) {
  TCanvas& canvas = Fresh(6, 5);
  canvas.FillRect({1, 1, 4, 3});
  EXPECT_PICTURE((std::vector<std::string>{"......", ".ooo..", ".ooo..", "......", "......"}));

  Fresh(6, 5).FrameRect({1, 0, 5, 4});
  EXPECT_PICTURE((std::vector<std::string>{".oooo.", ".o..o.", ".o..o.", ".oooo.", "......"}));

  TCanvas& c2 = Fresh(6, 5);
  c2.FillRect({4, 1, 1, 3});  // right before left: nothing
  c2.Brush().Style = TBrushStyle::bsClear;
  c2.FillRect({0, 0, 6, 5});
  c2.FrameRect({0, 0, 6, 5});
  EXPECT_PICTURE((std::vector<std::string>{"......", "......", "......", "......", "......"}));
}

TEST_F(CanvasTest, LinesLeaveOutTheirEndPoint) {
  TCanvas& canvas = Fresh(8, 6);
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 0);  // horizontal
  canvas.MoveTo(7, 0);
  canvas.LineTo(7, 3);  // vertical
  canvas.MoveTo(0, 2);
  canvas.LineTo(3, 5);  // diagonal
  canvas.MoveTo(2, 5);
  canvas.LineTo(2, 5);  // empty
  EXPECT_EQ(canvas.PenPos(), (TPoint{2, 5}));
  EXPECT_PICTURE((std::vector<std::string>{"#####..#", ".......#", "#......#", ".#......", "..#.....", "........"}));
}

TEST_F(CanvasTest, LinesTakeTheSameStepsInBothDirections) {
  // A shallow line drawn both ways covers the same pixels apart from the left-out end points.
  TCanvas& canvas = Fresh(12, 5);
  canvas.MoveTo(0, 0);
  canvas.LineTo(11, 4);
  const auto forward = Picture();
  Fresh(12, 5).MoveTo(11, 4);
  bitmap_.Canvas().LineTo(0, 0);
  auto backward = Picture();
  backward[0][0] = '#';
  backward[4][11] = '.';
  EXPECT_EQ(Lines(forward), Lines(backward));
  for (const auto& row : forward) EXPECT_NE(row.find('#'), std::string::npos) << "every row has a pixel";
}

TEST_F(CanvasTest, DottedPenLeavesGaps) {
  TCanvas& canvas = Fresh(12, 1);
  canvas.Pen().Style = TPenStyle::psDot;
  canvas.MoveTo(0, 0);
  canvas.LineTo(12, 0);
  EXPECT_PICTURE((std::vector<std::string>{"###...###..."}));
}

// Properties every rounded shape must have, whatever its size.
void ExpectClosedSymmetricShape(const std::vector<std::string>& pic, int left, int top, int right, int bottom) {
  const int w = right - left, h = bottom - top;
  for (int y = 0; y < static_cast<int>(pic.size()); ++y) {
    for (int x = 0; x < static_cast<int>(pic[y].size()); ++x) {
      const bool inBox = x >= left && x < right && y >= top && y < bottom;
      if (!inBox) {
        ASSERT_EQ(pic[y][x], '.') << "outside the rectangle at " << x << "," << y;
        continue;
      }
      const int mx = left + right - 1 - x, my = top + bottom - 1 - y;
      ASSERT_EQ(pic[y][x], pic[y][mx]) << "left/right symmetry at " << x << "," << y;
      ASSERT_EQ(pic[y][x], pic[my][x]) << "top/bottom symmetry at " << x << "," << y;
    }
  }
  // The outline touches all four sides of the rectangle.
  EXPECT_NE(pic[top].find('#'), std::string::npos);
  EXPECT_NE(pic[bottom - 1].find('#'), std::string::npos);
  EXPECT_EQ(pic[top + h / 2][left], '#');
  EXPECT_EQ(pic[top + h / 2][right - 1], '#');
  EXPECT_EQ(pic[top + h / 2][left + w / 2], w > 2 && h > 2 ? 'o' : '#');
  // Closed: the inside never touches the background side by side, and an outline pixel always
  // has the background on one side (one pixel thick).
  auto at = [&](int x, int y) { return testsupport::SymbolAt(pic, x, y); };
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (at(x, y) == 'o') {
        const bool leak = at(x - 1, y) == '.' || at(x + 1, y) == '.' || at(x, y - 1) == '.' || at(x, y + 1) == '.';
        ASSERT_FALSE(leak) << "leak at " << x << "," << y;
      }
      if (at(x, y) == '#') {
        const bool edge = at(x - 1, y) == '.' || at(x + 1, y) == '.' || at(x, y - 1) == '.' || at(x, y + 1) == '.';
        ASSERT_TRUE(edge) << "thick outline at " << x << "," << y;
      }
    }
  }
}

TEST_F(CanvasTest, RoundedShapesAreClosedSymmetricAndStayInside) {
  struct Case {
    int width, height, cw, ch;
    bool ellipse;
  };
  const Case cases[] = {
      {12, 10, 5, 5, false}, {12, 10, 4, 6, false}, {30, 20, 12, 8, false}, {9, 9, 9, 9, false}, {7, 7, 0, 0, true},
      {20, 9, 0, 0, true},   {10, 10, 0, 0, true},  {3, 3, 0, 0, true},     {2, 5, 0, 0, true},  {40, 31, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " corners " << c.cw << "x" << c.ch
                                    << (c.ellipse ? " ellipse" : ""));
    TCanvas& canvas = Fresh(c.width + 4, c.height + 4);
    if (c.ellipse) {
      canvas.Ellipse(2, 2, 2 + c.width, 2 + c.height);
    } else {
      canvas.RoundRect(2, 2, 2 + c.width, 2 + c.height, c.cw, c.ch);
    }
    const auto pic = Picture();
    ExpectClosedSymmetricShape(pic, 2, 2, 2 + c.width, 2 + c.height);
    if (c.ellipse ? std::min(c.width, c.height) >= 5 : std::min(c.cw, c.ch) >= 4) {
      EXPECT_EQ(pic[2][2], '.') << "corner pixel untouched" << Lines(pic);
    }
  }
}

TEST_F(CanvasTest, SmallRoundRectHasFlatSidesBetweenItsCorners) {
  TCanvas& canvas = Fresh(12, 10);
  canvas.RoundRect(0, 0, 12, 10, 5, 5);
  const auto pic = Picture();
  EXPECT_EQ(pic[0].substr(2, 8), "########");
  EXPECT_EQ(pic[9].substr(2, 8), "########");
  for (int y = 2; y < 8; ++y) {
    EXPECT_EQ(pic[y][0], '#');
    EXPECT_EQ(pic[y][11], '#');
  }
  EXPECT_EQ(pic[0][0], '.');
  EXPECT_EQ(pic[0][11], '.');
  EXPECT_EQ(pic[9][0], '.');
  EXPECT_EQ(pic[9][11], '.');
}

TEST_F(CanvasTest, WindowBodyKeepsTheColourKeyOutsideItsCorners) {
  // The main window's body: 297 x 225, corner ellipses 56 x 56, silver outline, white inside.
  TCanvas& canvas = Fresh(297, 225);
  canvas.Pen().Color = clSilver;
  canvas.RoundRect(0, 0, 297, 225, 56, 56);
  const TColor corners[][2] = {{Px(0, 0), Px(296, 0)}, {Px(0, 224), Px(296, 224)}};
  for (const auto& pair : corners) {
    EXPECT_EQ(pair[0], kBackground);
    EXPECT_EQ(pair[1], kBackground);
  }
  // Just outside and just on the arc of the top-left corner (centre 28, 28, radius 28).
  EXPECT_EQ(Px(7, 7), kBackground);
  EXPECT_EQ(Px(8, 8), clSilver);
  EXPECT_EQ(Px(12, 12), clWhite);
  EXPECT_EQ(Px(148, 112), clWhite);
  for (auto [x, y] : {std::pair{148, 0}, {148, 224}, {0, 112}, {296, 112}, {28, 0}, {268, 224}}) {
    EXPECT_EQ(Px(x, y), clSilver) << x << "," << y;
  }
  // The top row of a 56-pixel circle spans the ten pixels whose centres lie within it.
  EXPECT_EQ(Px(22, 0), kBackground);
  EXPECT_EQ(Px(23, 0), clSilver);
  EXPECT_EQ(Px(273, 0), clSilver);
  EXPECT_EQ(Px(274, 0), kBackground);
  std::vector<std::string> pic = Picture();
  for (auto& row : pic) {
    for (char& ch : row) ch = ch == '?' ? '#' : ch;  // silver is the outline
  }
  ExpectClosedSymmetricShape(pic, 0, 0, 297, 225);
}

// The hint window's arrow for corner 0, moved by (3, 3), filled and outlined in one colour.
const std::vector<TPoint> kArrow0 = {{0, 0}, {0, 6}, {1, 6}, {1, 3}, {5, 7}, {6, 7},
                                     {7, 6}, {7, 5}, {3, 1}, {6, 1}, {6, 0}, {0, 0}};

std::vector<TPoint> Moved(std::vector<TPoint> points, int dx, int dy, bool mirrorX, bool mirrorY) {
  for (auto& p : points) {
    p = {(mirrorX ? 7 - p.x : p.x) + dx, (mirrorY ? 7 - p.y : p.y) + dy};
  }
  return points;
}

TEST_F(CanvasTest, HintArrowCoversExactlyItsShape) {
  TCanvas& canvas = Fresh(14, 14);
  canvas.Pen().Color = clBlack;
  canvas.Brush().Color = clBlack;
  const auto points = Moved(kArrow0, 3, 3, false, false);
  canvas.Polygon(points);
  EXPECT_PICTURE((std::vector<std::string>{
      "..............",
      "..............",
      "..............",
      "...#######....",
      "...#######....",
      "...#####......",
      "...######.....",
      "...#######....",
      "...##.#####...",
      "...##..####...",
      "........##....",
      "..............",
      "..............",
      "..............",
  }));
  EXPECT_EQ(Px(3, 3), clBlack) << "the tip";
}

TEST_F(CanvasTest, MirroredArrowsAreMirroredPictures) {
  // Corners 1..3 of the arrow table are corner 0 mirrored; so must their pixels be.
  TCanvas& canvas = Fresh(8, 8);
  canvas.Brush().Color = clBlack;
  canvas.Polygon(kArrow0);
  const auto original = Picture();
  for (auto [mx, my] : {std::pair{true, false}, {false, true}, {true, true}}) {
    Fresh(8, 8).Brush().Color = clBlack;
    bitmap_.Canvas().Polygon(Moved(kArrow0, 0, 0, mx, my));
    auto expected = original;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) expected[y][x] = original[my ? 7 - y : y][mx ? 7 - x : x];
    }
    EXPECT_PICTURE(expected) << "mirror x " << mx << " y " << my;
  }
}

TEST_F(CanvasTest, PolygonFillsWithTheAlternateRuleAndOutlinesWithThePen) {
  // A square fills like FillRect; the pen then draws every edge with both end points.
  TCanvas& canvas = Fresh(6, 6);
  canvas.Pen().Style = TPenStyle::psClear;
  const std::vector<TPoint> square = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  canvas.Polygon(square);
  EXPECT_PICTURE((std::vector<std::string>{"......", ".oooo.", ".oooo.", ".oooo.", ".oooo.", "......"}));
  Fresh(6, 6).Polygon(square);
  EXPECT_PICTURE((std::vector<std::string>{"......", ".#####", ".#ooo#", ".#ooo#", ".#ooo#", ".#####"}));
  // A five-pointed star: its middle is crossed twice, so it stays empty under the alternate rule.
  TCanvas& star = Fresh(11, 11);
  star.Pen().Style = TPenStyle::psClear;
  const std::vector<TPoint> points = {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}};
  star.Polygon(points);
  EXPECT_EQ(Px(5, 6), kBackground);
  EXPECT_EQ(Px(5, 2), clWhite);
}

TEST_F(CanvasTest, PolylineDrawsOpenSegments) {
  TCanvas& canvas = Fresh(5, 4);
  const std::vector<TPoint> points = {{0, 0}, {4, 0}, {4, 3}};
  canvas.Polyline(points);
  EXPECT_PICTURE((std::vector<std::string>{"#####", "....#", "....#", "....."}));
}

TEST_F(CanvasTest, OriginMovesDrawingAndPixelsReadBack) {
  TCanvas& canvas = Fresh(6, 5);
  canvas.SetOrigin({2, 1});
  canvas.Pixel(0, 0, clBlack);
  canvas.Rectangle(1, 1, 4, 4);
  EXPECT_EQ(canvas.PixelAt(0, 0), clBlack);
  EXPECT_EQ(canvas.PixelAt(2, 2), clWhite);
  EXPECT_EQ(canvas.PixelAt(-3, 0), clNone) << "outside the target";
  EXPECT_PICTURE((std::vector<std::string>{"......", "..#...", "...###", "...#o#", "...###"}));
}

TEST_F(CanvasTest, NothingOutsideTheClipIsTouched) {
  const TRect clip{3, 2, 9, 7};
  auto check = [&](const char* what, auto draw) {
    SCOPED_TRACE(what);
    TCanvas& canvas = Fresh(12, 10);
    canvas.SetOrigin({1, 1});
    canvas.SetClip(clip);
    EXPECT_EQ(canvas.ClipRect(), clip.Offset(-1, -1));
    draw(canvas);
    bool drewInside = false;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        if (clip.Contains({x, y})) {
          drewInside |= Px(x, y) != kBackground;
        } else {
          ASSERT_EQ(Px(x, y), kBackground) << "at " << x << "," << y;
        }
      }
    }
    EXPECT_TRUE(drewInside);
  };
  check("rectangle", [](TCanvas& c) { c.Rectangle(0, 0, 20, 20); });
  check("huge rectangle", [](TCanvas& c) { c.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); });
  check("fill", [](TCanvas& c) { c.FillRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}); });
  check("frame", [](TCanvas& c) { c.FrameRect({0, 0, 6, 9}); });
  check("round rect", [](TCanvas& c) { c.RoundRect(-1000000, 0, INT_MAX, INT_MAX, 300000, 5000000); });
  check("ellipse", [](TCanvas& c) { c.Ellipse(-2, -2, 14, 12); });
  check("huge ellipse", [](TCanvas& c) { c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX); });
  check("line", [](TCanvas& c) {
    c.MoveTo(INT_MIN, INT_MIN);
    c.LineTo(INT_MAX, INT_MAX);
  });
  check("wide line", [](TCanvas& c) {
    c.Pen().Width = 5000;
    c.MoveTo(-40, 4);
    c.LineTo(40, 4);
  });
  check("polygon", [](TCanvas& c) {
    const std::vector<TPoint> p = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
    c.Polygon(p);
  });
  check("pixels", [](TCanvas& c) {
    for (int y = -5; y < 15; ++y) {
      for (int x = -5; x < 15; ++x) c.Pixel(x, y, clBlack);
    }
  });
  check("text", [](TCanvas& c) { c.TextOut(-3, -3, "WWWWWWWWWW"); });
  check("text rect", [](TCanvas& c) { c.TextRect({0, 0, 30, 30}, 0, 0, "WWWW"); });
  check("bitmap", [](TCanvas& c) {
    TBitmap black;
    black.SetSize(30, 30);
    black.Canvas().Brush().Color = clBlack;
    black.Canvas().FillRect({0, 0, 30, 30});
    c.Draw(-4, -4, black);
  });
}

TEST_F(CanvasTest, ArgumentsFarOutsideTheTargetDrawNothing) {
  TCanvas& canvas = Fresh(8, 8);
  canvas.SetOrigin({INT_MAX, INT_MIN});
  canvas.Rectangle(0, 0, 100, 100);
  canvas.TextOut(0, 0, "text");
  canvas.SetOrigin({0, 0});
  canvas.TextOut(INT_MAX, INT_MAX, "text");
  canvas.TextOut(INT_MIN, 0, std::string(1 << 20, 'x'));
  canvas.MoveTo(INT_MIN, 3);
  canvas.LineTo(INT_MIN + 5, INT_MAX);
  canvas.Ellipse(100, 100, 200, 200);
  for (const auto& row : Picture()) EXPECT_EQ(row, "........");
}

TEST_F(CanvasTest, TextOutFillsItsExtentAndDrawsInTheFontColour) {
  TCanvas& canvas = Fresh(60, 20);
  canvas.Font().SetColor(clBlack);
  canvas.Brush().Color = clWhite;
  const int width = canvas.TextWidth("Hx");
  const int height = canvas.TextHeight("Hx");
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  EXPECT_EQ(canvas.TextExtent("Hx"), (TPoint{width, height}));
  canvas.TextOut(2, 1, "Hx");
  EXPECT_EQ(canvas.PenPos(), (TPoint{2 + width, 1}));
  int ink = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool inExtent = x >= 2 && x < 2 + width && y >= 1 && y < 1 + height;
      const TColor c = Px(x, y);
      if (!inExtent) {
        ASSERT_EQ(c, kBackground) << x << "," << y;
      } else {
        ASSERT_NE(c, kBackground) << x << "," << y;
        ink += c != clWhite;
      }
    }
  }
  EXPECT_GT(ink, 5);

  // A clear brush leaves the background between the glyphs.
  TCanvas& clear = Fresh(60, 20);
  clear.Brush().Style = TBrushStyle::bsClear;
  clear.TextOut(2, 1, "Hx");
  EXPECT_EQ(Px(2 + width - 1, 1), kBackground);
}

TEST_F(CanvasTest, WideAndNarrowTextsMeasureAlike) {
  TCanvas& canvas = Fresh(4, 4);
  // "Привет" in Windows-1251 and in UTF-16.
  const AnsiString ansi = "\xCF\xF0\xE8\xE2\xE5\xF2";
  const WideString wide = u"\u041F\u0440\u0438\u0432\u0435\u0442";
  EXPECT_EQ(canvas.TextWidth(ansi), canvas.TextWidthW(wide));
  EXPECT_GT(canvas.TextWidth(ansi), canvas.TextWidth("\xCF"));
  EXPECT_EQ(canvas.TextWidth(""), 0);
}

TEST_F(CanvasTest, TransparentBitmapLeavesItsKeyColourOut) {
  TBitmap picture;
  picture.SetSize(3, 2);
  TCanvas& pc = picture.Canvas();
  pc.Brush().Color = clSilver;
  pc.FillRect({0, 0, 3, 2});
  pc.Pixel(1, 0, clBlack);
  pc.Pixel(2, 1, clWhite);
  ASSERT_EQ(picture.TransparentColor(), clSilver);

  TCanvas& canvas = Fresh(5, 4);
  canvas.Draw(1, 1, picture);
  EXPECT_PICTURE((std::vector<std::string>{".....", ".?#?.", ".??o.", "....."}));
  picture.SetTransparent(true);
  Fresh(5, 4).Draw(1, 1, picture);
  EXPECT_PICTURE((std::vector<std::string>{".....", "..#..", "...o.", "....."}));
}

TEST_F(CanvasTest, CopyRectCopiesOneToOneAndOntoItself) {
  TCanvas& canvas = Fresh(6, 3);
  canvas.Pixel(0, 0, clBlack);
  canvas.Pixel(1, 1, clWhite);
  canvas.CopyRect({2, 0, 4, 2}, bitmap_, {0, 0, 2, 2});
  EXPECT_PICTURE((std::vector<std::string>{"#.#...", ".o.o..", "......"}));
  // Overlapping copy within the same picture reads the source before writing.
  canvas.CopyRect({1, 0, 5, 2}, bitmap_, {0, 0, 4, 2});
  EXPECT_PICTURE((std::vector<std::string>{"##.#..", "..o.o.", "......"}));
}

}  // namespace
}  // namespace vcl
