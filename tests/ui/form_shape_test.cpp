// The window's shape follows its colour key: every pixel painted in the key colour is cut out of
// the window (see-through and click-through), every other pixel belongs to it, also after a
// repaint of a small part of the window turns pixels into the key colour or back.
#include <gtest/gtest.h>

#include <string>

#include "main_window_fixture.h"

namespace baudora::uitest {
namespace {

class FormShapeTest : public MainWindowFixture {
 protected:
  // Where the shape and the presented picture disagree, as "x,y" of the first such pixel.
  std::string FirstMismatch() {
    const auto& window = WindowState();
    if (!window.shape) return "no shape at all";
    const platform::ShapeMask& shape = *window.shape;
    if (shape.width != window.pictureWidth || shape.height != window.pictureHeight) return "shape of another size";
    for (int y = 0; y < shape.height; ++y) {
      for (int x = 0; x < shape.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(shape.width) + x;
        const std::uint8_t* bgr = &window.picture[3 * i];
        const bool key = bgr[0] == 0 && bgr[1] == 0x80 && bgr[2] == 0;  // clGreen
        if ((shape.inside[i] != 0) == key) return std::to_string(x) + "," + std::to_string(y);
      }
    }
    return "";
  }
};

TEST_F(FormShapeTest, ShapeCutsOutExactlyTheKeyColourAfterEveryRepaint) {
  EXPECT_EQ(FirstMismatch(), "");
  // The rounded corners are cut out, the body is not.
  EXPECT_EQ(Desktop().WindowAt(ScreenOf(Form(), {0, 0})), 0u);
  EXPECT_EQ(Desktop().WindowAt(ScreenOf(Form(), {150, 141})), Window());

  // A control painted in the key colour opens a hole where it lies, and only there.
  vcl::TGroupBox& group = *Form().gr1;
  const vcl::TPoint inGroup = ScreenOf(group, {140, 5});
  group.SetColor(vcl::clGreen);
  Pump();
  EXPECT_EQ(FirstMismatch(), "");
  EXPECT_EQ(Desktop().WindowAt(inGroup), 0u);
  EXPECT_EQ(Desktop().WindowAt(ScreenOf(Form(), {150, 141})), Window());

  // Painted white again, it closes.
  group.SetColor(vcl::clWhite);
  Pump();
  EXPECT_EQ(FirstMismatch(), "");
  EXPECT_EQ(Desktop().WindowAt(inGroup), Window());

  // Typing repaints one box: the shape stays right.
  TypeInto(*Form().fosc, "16000000");
  EXPECT_EQ(FirstMismatch(), "");
}

}  // namespace
}  // namespace baudora::uitest
