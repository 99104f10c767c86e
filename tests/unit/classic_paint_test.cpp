// The classic 3-D pieces as pictures, pixel by pixel: the sunken edge every box draws, the small
// buttons' faces and their arrows.
#include "vcl/graphics/classic_paint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/graphics/bitmap.h"

namespace vcl {
namespace {

class ClassicPaintTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::headless::Install(); }
  void TearDown() override { platform::Uninstall(); }

  // A bitmap of the given size in green, a colour none of the pieces uses.
  TCanvas& Fresh(int width, int height) {
    bitmap_.SetSize(width, height);
    TCanvas& c = bitmap_.Canvas();
    c.SetOrigin({0, 0});
    c.SetClip({0, 0, width, height});
    c.Brush() = TBrush{clGreen, TBrushStyle::bsSolid};
    c.FillRect({0, 0, width, height});
    return c;
  }

  // One character a pixel: '.' untouched, 's' shadow, 'd' dark shadow, 'h' highlight, 'l' light
  // (the button face has the same colour), '#' black, '?' anything else.
  std::string Picture() {
    std::string rows = "\n";
    for (int y = 0; y < bitmap_.Height(); ++y) {
      for (int x = 0; x < bitmap_.Width(); ++x) rows += Symbol(x, y);
      rows += "\n";
    }
    return rows;
  }

 private:
  char Symbol(int x, int y) {
    const std::uint8_t* p = bitmap_.ScanLine(y) + x * 3;
    const std::uint32_t rgb = p[0] << 16 | p[1] << 8 | p[2];
    const struct {
      TColor color;
      char symbol;
    } symbols[] = {{clGreen, '.'},        {clBtnShadow, 's'}, {cl3DDkShadow, 'd'},
                   {clBtnHighlight, 'h'}, {cl3DLight, 'l'},   {clBlack, '#'}};
    for (const auto& s : symbols) {
      if (ColorToRGB(s.color) == rgb) return s.symbol;
    }
    return '?';
  }

  TBitmap bitmap_;
};

std::string Rows(const std::vector<std::string>& rows) {
  std::string s = "\n";
  for (const auto& r : rows) s += r + "\n";
  return s;
}

TEST_F(ClassicPaintTest, SunkenEdgeIsTwoRingsDarkAboveAndLeftLightBelowAndRight) {
  DrawSunkenEdge(Fresh(6, 5), {0, 0, 6, 5});
  EXPECT_EQ(Picture(), Rows({"sssssh",  //
                             "sdddlh",  //
                             "sd..lh",  //
                             "sllllh",  //
                             "hhhhhh"}));
}

// The check box's square is a sunken box like the edit boxes, with the window's white inside.
TEST_F(ClassicPaintTest, CheckBoxSquareHasTheSunkenEdgeOfTheBoxes) {
  DrawCheckGlyph(Fresh(kCheckBoxSize + 2, kCheckBoxSize + 2), 1, 1, TCheckGlyphState::Unchecked, false, true);
  const std::string inside = ".sdhhhhhhhhhlh.";
  EXPECT_EQ(Picture(),
            Rows({"...............", ".ssssssssssssh.", ".sddddddddddlh.", inside, inside, inside, inside, inside,
                  inside, inside, inside, inside, ".slllllllllllh.", ".hhhhhhhhhhhhh.", "..............."}));
}

TEST_F(ClassicPaintTest, ButtonFaceIsRaisedAndFlatWhilePressed) {
  DrawButtonFace(Fresh(5, 4), {0, 0, 5, 4}, false);
  EXPECT_EQ(Picture(), Rows({"lllld",  //
                             "lhhsd",  //
                             "lsssd",  //
                             "ddddd"}));
  DrawButtonFace(Fresh(5, 4), {0, 0, 5, 4}, true);
  EXPECT_EQ(Picture(), Rows({"sssss",  //
                             "sllls",  //
                             "sllls",  //
                             "sssss"}));
}

TEST_F(ClassicPaintTest, ArrowGlyphsAreCentredTriangles) {
  DrawArrowGlyph(Fresh(7, 4), 3, 2, 7, TArrowDirection::Down, clBlack);
  EXPECT_EQ(Picture(), Rows({"#######",  //
                             ".#####.",  //
                             "..###..",  //
                             "...#..."}));
  DrawArrowGlyph(Fresh(7, 4), 3, 2, 7, TArrowDirection::Up, clBlack);
  EXPECT_EQ(Picture(), Rows({"...#...",  //
                             "..###..",  //
                             ".#####.",  //
                             "#######"}));
}

}  // namespace
}  // namespace vcl
