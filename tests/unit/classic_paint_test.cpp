// The classic 3-D pieces as pictures, pixel by pixel: the sunken edge every box draws, the small
// buttons' faces and their arrows.
#include "vcl/graphics/classic_paint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ascii_picture.h"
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
    return testsupport::Lines(testsupport::AsciiPicture(bitmap_.Width(), bitmap_.Height(), [this](int x, int y) {
      const std::uint8_t* p = bitmap_.ScanLine(y) + x * 3;
      const std::uint32_t rgb = p[0] << 16 | p[1] << 8 | p[2];
      return testsupport::SymbolOf(rgb, {{ColorToRGB(clGreen), '.'},
                                         {ColorToRGB(clBtnShadow), 's'},
                                         {ColorToRGB(cl3DDkShadow), 'd'},
                                         {ColorToRGB(clBtnHighlight), 'h'},
                                         {ColorToRGB(cl3DLight), 'l'},
                                         {ColorToRGB(clBlack), '#'}});
    }));
  }

 private:
  TBitmap bitmap_;
};

using testsupport::Lines;

TEST_F(ClassicPaintTest, SunkenEdgeIsTwoRingsDarkAboveAndLeftLightBelowAndRight) {
  DrawSunkenEdge(Fresh(6, 5), {0, 0, 6, 5});
  EXPECT_EQ(Picture(), Lines({"sssssh",  //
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
            Lines({"...............", ".ssssssssssssh.", ".sddddddddddlh.", inside, inside, inside, inside, inside,
                   inside, inside, inside, inside, ".slllllllllllh.", ".hhhhhhhhhhhhh.", "..............."}));
}

TEST_F(ClassicPaintTest, ButtonFaceIsRaisedAndFlatWhilePressed) {
  DrawButtonFace(Fresh(5, 4), {0, 0, 5, 4}, false);
  EXPECT_EQ(Picture(), Lines({"lllld",  //
                              "lhhsd",  //
                              "lsssd",  //
                              "ddddd"}));
  DrawButtonFace(Fresh(5, 4), {0, 0, 5, 4}, true);
  EXPECT_EQ(Picture(), Lines({"sssss",  //
                              "sllls",  //
                              "sllls",  //
                              "sssss"}));
}

TEST_F(ClassicPaintTest, ArrowGlyphsAreCentredTriangles) {
  DrawArrowGlyph(Fresh(7, 4), 3, 2, 7, TArrowDirection::Down, clBlack);
  EXPECT_EQ(Picture(), Lines({"#######",  //
                              ".#####.",  //
                              "..###..",  //
                              "...#..."}));
  DrawArrowGlyph(Fresh(7, 4), 3, 2, 7, TArrowDirection::Up, clBlack);
  EXPECT_EQ(Picture(), Lines({"...#...",  //
                              "..###..",  //
                              ".#####.",  //
                              "#######"}));
}

}  // namespace
}  // namespace vcl
