// The main window on screens of other resolutions: the layout is stored for 96 dpi, and the form
// scales itself at load by the desktop's dpi / 96 (positions, sizes, fonts, the corners that
// follow the sizes), the pictures by whole factors with square pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "main_window_fixture.h"
#include "platform/headless/headless_fonts.h"
#include "runtime/codepage.h"
#include "vcl/graphics/bitmap.h"

namespace baudora::uitest {
namespace {

// v × dpi ÷ 96, halves away from zero.
int Scaled(int v, int dpi) { return (v * dpi + (v >= 0 ? 48 : -48)) / 96; }

class HiDpiTest : public MainWindowFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    InstallBackend();
    Desktop().SetScreenDpi(GetParam());
    StartProgram();
  }
  int Dpi() const { return GetParam(); }
  int TextWidth(const vcl::TControl& control, const std::string& utf8) {
    vcl::TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(control.FontRef());
    return scratch.Canvas().TextWidth(Cp1251(utf8));
  }
};

TEST_P(HiDpiTest, PositionsSizesAndFontsScaleByDpiOver96) {
  EXPECT_EQ(Form().PixelsPerInch(), Dpi());
  EXPECT_EQ(Form().ClientWidth(), Scaled(297, Dpi()));
  EXPECT_EQ(Form().ClientHeight(), Scaled(225, Dpi()));
  EXPECT_EQ(WindowState().bounds.Width(), Scaled(297, Dpi()));
  EXPECT_EQ(WindowState().bounds.Height(), Scaled(225, Dpi()));
  // Font heights round down in magnitude, so that text never outgrows the boxes around it.
  const int fontHeight = -(11 * Dpi() / 96);
  EXPECT_EQ(Form().FontRef().Height(), fontHeight);

  // Stored bounds as left, top, right, bottom: scaled edges, so that neighbours stay neighbours.
  const struct {
    vcl::TControl* control;
    int left, top, right, bottom;
  } controls[] = {
      {Form().image1, 0, 0, 297, 225}, {Form().hlp, 245, 10, 261, 26},   {Form().mode, 16, 145, 281, 209},
      {Form().gr1, 16, 27, 281, 137},  {Form().Shape3, 87, 76, 170, 98}, {Form().baud, 90, 80, 167, 95},
      {Form().fosc, 175, 53, 255, 75}, {Form().ckdiv, 10, 14, 67, 31},   {Form().baud1, 175, 77, 255, 98},
      {Form().ubrr, 175, 32, 255, 54},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.control->Name());
    EXPECT_EQ(c.control->Left(), Scaled(c.left, Dpi()));
    EXPECT_EQ(c.control->Top(), Scaled(c.top, Dpi()));
    EXPECT_EQ(c.control->Left() + c.control->Width(), Scaled(c.right, Dpi()));
    EXPECT_EQ(c.control->Top() + c.control->Height(), Scaled(c.bottom, Dpi()));
  }
  // Fonts of their own scale too; the bold title keeps its style.
  EXPECT_EQ(Form().Label4->FontRef().Height(), fontHeight);
  EXPECT_EQ(Form().baud->FontRef().Height(), fontHeight);
  EXPECT_TRUE(Form().Label4->FontRef().Style().Contains(vcl::TFontStyle::fsBold));
  // The hint component: its wrapping width and font.
  EXPECT_EQ(Form().HHint1->MaxSize(), Scaled(125, Dpi()));
  EXPECT_EQ(Form().HHint1->FontRef().Height(), fontHeight);
}

TEST_P(HiDpiTest, PicturesGrowByWholeFactorsOnly) {
  const int zoom = Dpi() / 96;
  EXPECT_EQ(Form().cls->Zoom(), zoom);
  // The close picture sizes itself to its picture: 16 × 16 times the zoom, at its scaled place.
  EXPECT_EQ(Form().cls->Width(), 16 * zoom);
  EXPECT_EQ(Form().cls->Height(), 16 * zoom);
  EXPECT_EQ(Form().cls->Left(), Scaled(265, Dpi()));
  // Every picture pixel is a square block of one colour: nearest neighbour, no blending.
  int drawn = 0;
  for (int y = 0; y < 16 * zoom; y += zoom) {
    for (int x = 0; x < 16 * zoom; x += zoom) {
      const Rgb corner = PixelOf(*Form().hlp, {x, y});
      for (int dy = 0; dy < zoom; ++dy) {
        for (int dx = 0; dx < zoom; ++dx) ASSERT_EQ(PixelOf(*Form().hlp, {x + dx, y + dy}), corner) << x << "," << y;
      }
      if (corner != Rgb{0xFF, 0xFF, 0xFF}) ++drawn;
    }
  }
  EXPECT_GT(drawn, 40) << "the About picture is not drawn";
}

// The check box, the radio circles and the small buttons are drawn pixel by pixel: like the
// pictures they grow by whole factors, and their buttons are as much wider.
TEST_P(HiDpiTest, CheckBoxAndSmallButtonsGrowByWholeFactors) {
  const int zoom = std::max(1, Dpi() / 96);
  EXPECT_EQ(Form().fosc->UpButtonRect().Width(), 15 * zoom);
  EXPECT_EQ(Form().ubrr->DownButtonRect().Width(), 15 * zoom);
  EXPECT_EQ(Form().baud1->ButtonRect().Width(), 16 * zoom);

  // The box's inner ring is dark along the top from its second to its eleventh pattern pixel, and
  // light in its right column: each pattern pixel a zoom × zoom block.
  const vcl::TControl& box = *Form().ckdiv;
  const int top = (box.Height() - 13 * zoom) / 2;
  const Rgb dark{0x40, 0x40, 0x40};  // the 3-D dark shadow
  for (int dy = 0; dy < zoom; ++dy) {
    EXPECT_EQ(PixelOf(box, {zoom, top + zoom + dy}), dark);
    EXPECT_EQ(PixelOf(box, {11 * zoom - 1, top + zoom + dy}), dark);
    EXPECT_NE(PixelOf(box, {11 * zoom, top + zoom + dy}), dark);
  }
  EXPECT_NE(PixelOf(box, {2 * zoom, top + 2 * zoom}), dark);  // the face inside
}

TEST_P(HiDpiTest, TextsFitTheirPlaces) {
  // The captions end before the boxes to their right, and the labels are as tall as their text.
  const struct {
    vcl::TControl* label;
    vcl::TControl* rightNeighbour;
  } captions[] = {{Form().Label1, Form().ubrr}, {Form().Label2, Form().fosc}, {Form().Label3, Form().Shape3}};
  for (const auto& c : captions) {
    SCOPED_TRACE(c.label->Name());
    const int width = TextWidth(*c.label, vcl::AnsiToUtf8(c.label->Caption()));
    EXPECT_EQ(c.label->Width(), width);
    EXPECT_LT(c.label->Left() + c.label->Width(), c.rightNeighbour->Left());
    vcl::TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(c.label->FontRef());
    EXPECT_EQ(c.label->Height(), scratch.Canvas().TextHeight(c.label->Caption()));
    // GDI rounds a face's ascent and descent on their own and its line can be a pixel shorter than
    // FreeType's: 17 pixels at 144 dpi under Wine.
    const int slack = platform::headless::HeadlessFontsName() == "GDI" ? 3 : 2;
    EXPECT_GT(c.label->Height(), 13 * Dpi() / 96 - slack);
  }
  EXPECT_LT(Form().Label4->Left() + Form().Label4->Width(), Form().hlp->Left());
  // The usual results show whole in the result box, with its scaled font.
  // A result that shows whole in the result box at 96 dpi shows whole at every resolution.
  vcl::TFont at96;
  at96.Assign(Form().baud->FontRef());
  at96.SetHeight(-11);
  int whole = 0;
  for (const char* result : {"19230.8±0.16%", "3906.3±59.31%", "20833.3±8.51%", "9615.4±0.16%", "19531.3±1.73%",
                             "125000.0±8.51%", "117647.1±2.12%", "15625.0±18.62%"}) {
    vcl::TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(at96);
    if (scratch.Canvas().TextWidth(Cp1251(result)) > 77) continue;
    ++whole;
    EXPECT_LE(TextWidth(*Form().baud, result), Form().baud->Width()) << result;
  }
  EXPECT_GE(whole, 5);
  // The radio items fit inside the group's frame.
  for (int i = 0; i < Form().mode->Items()->Count(); ++i) {
    const std::string item = vcl::AnsiToUtf8(Form().mode->Items()->Strings(i));
    EXPECT_LT(TextWidth(*Form().mode, item) + 20, Form().mode->Width()) << item;
  }
}

TEST_P(HiDpiTest, CalculatedResultsShowWhole) {
  TypeRate("9600");
  EXPECT_EQ(Form().baud->Text(), Cp1251("9615.4±0.16%"));
  TypeInto(*Form().fosc, "10000000");
  TypeRate("19200");
  EXPECT_EQ(Form().baud->Text(), Cp1251("19531.3±1.73%"));
  // The last column of the box is blank: the text ends inside it.
  const vcl::TControl& box = *Form().baud;
  for (int y = 0; y < box.Height(); ++y) EXPECT_EQ(PixelOf(box, {box.Width() - 1, y}), (Rgb{0xFF, 0xFF, 0xFF})) << y;
  EXPECT_TRUE(AnyPixelOf(box, [](Rgb c) { return c.r < 0x40 && c.g < 0x40 && c.b < 0x40; }));
  const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(Desktop().WritePng(Window(), (folder / ("main_window_" + std::to_string(Dpi()) + "dpi.png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Dpi, HiDpiTest, ::testing::Values(96, 120, 144, 192),
                         [](const auto& row) { return std::to_string(row.param) + "dpi"; });

}  // namespace
}  // namespace baudora::uitest
