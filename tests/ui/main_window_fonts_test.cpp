// The main window on machines with a single sans family installed. DejaVu Sans is all a minimal
// Debian has, and much wider than the face the layout was made for; Liberation Sans and Arimo have
// that face's widths. With any of them every caption and result shows whole in its control.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "private_fonts.h"
#include "runtime/codepage.h"
#include "vcl/graphics/bitmap.h"
#include "vcl/graphics/classic_paint.h"

namespace baudora::uitest {
namespace {

struct FontFamily {
  const char* name;
  std::vector<std::filesystem::path> files;
};

const FontFamily kFamilies[] = {
    // fonts-dejavu-core: the fonts fontconfig's own package brings unless others are there.
    {"DejaVu",
     {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"}},
    {"LiberationSans",
     {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf"}},
    {"Arimo",
     {"/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf", "/usr/share/fonts/truetype/croscore/Arimo-Bold.ttf",
      "/usr/share/fonts/truetype/croscore/Arimo-Italic.ttf",
      "/usr/share/fonts/truetype/croscore/Arimo-BoldItalic.ttf"}},
};

void PrintTo(const FontFamily& family, std::ostream* os) { *os << family.name; }

class OneFontFamilyTest : public MainWindowFixture, public ::testing::WithParamInterface<FontFamily> {
 protected:
  void SetUp() override {
    fonts_.emplace(GetParam().files);
    if (fonts_->Linked() == 0) GTEST_SKIP() << GetParam().name << " is not installed";
    MainWindowFixture::SetUp();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    fonts_.reset();
  }

  static int TextWidth(const vcl::TControl& control, const AnsiString& text) {
    vcl::TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(control.FontRef());
    return scratch.Canvas().TextWidth(text);
  }

  // Where a text ends and how far it may reach, in one coordinate system.
  struct Fit {
    std::string what;
    int textWidth;
    int end;
    int limit;
  };
  static void ExpectFits(const Fit& fit) {
    EXPECT_LE(fit.end, fit.limit) << fit.what << ": " << fit.textWidth << " pixels wide, ends at " << fit.end
                                  << ", room up to " << fit.limit;
  }

  std::optional<testsupport::PrivateFonts> fonts_;
};

TEST_P(OneFontFamilyTest, EveryCaptionFitsItsControl) {
  // The labels size themselves to their text: each must end before the box to its right.
  const struct {
    vcl::TControl* label;
    vcl::TControl* rightNeighbour;
  } labels[] = {{Form().Label1, Form().ubrr},
                {Form().Label2, Form().fosc},
                {Form().Label3, Form().Shape3},
                {Form().Label4, Form().hlp}};
  for (const auto& l : labels) {
    const int width = TextWidth(*l.label, l.label->Caption());
    ExpectFits({l.label->Name() + " before " + l.rightNeighbour->Name(), width, l.label->Left() + width,
                l.rightNeighbour->Left() - 1});
  }

  // The group's caption sits on its frame 8 pixels in and is clipped inside the frame.
  vcl::TRadioGroup& mode = *Form().mode;
  const int captionWidth = TextWidth(mode, mode.Caption());
  ExpectFits({"the caption of mode", captionWidth, 8 + captionWidth, mode.Width() - 1});
  // Each item's text follows its circle and is clipped to the item's cell.
  for (int i = 0; i < mode.Items()->Count(); ++i) {
    const vcl::TRect cell = mode.ButtonRect(i);
    const int width = TextWidth(mode, mode.Items()->Strings(i));
    ExpectFits({"mode item " + std::to_string(i), width, cell.left + vcl::kRadioSize + 4 + width, cell.right});
  }

  vcl::TCheckBox& ckdiv = *Form().ckdiv;
  const int ckdivWidth = TextWidth(ckdiv, ckdiv.Caption());
  ExpectFits({"ckdiv's caption", ckdivWidth, vcl::kCheckBoxSize + 4 + ckdivWidth, ckdiv.Width()});
}

// The box has room for nine digits with the two points, "±" and "%"; ten do not fit even with the
// design face (16 MHz and 115200 give "125000.0±8.51%").
TEST_P(OneFontFamilyTest, WidestResultsShowWholeWithTheirPercentSign) {
  vcl::TEdit& box = *Form().baud;
  for (const char* result : {"19230.8±0.16%", "3906.3±59.31%", "58823.5±2.12%"}) {
    const int width = TextWidth(box, Cp1251(result));
    ExpectFits({result, width, width, box.Width()});
  }

  // The window as a person sees it after a calculation with the widest kind of result.
  TypeInto(*Form().fosc, "4000000");
  TypeRate("19200");
  ASSERT_EQ(box.Text(), Cp1251("19230.8±0.16%"));
  const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(
      Desktop().WritePng(Window(), (folder / ("main_window_only_" + std::string(GetParam().name) + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Fonts, OneFontFamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace baudora::uitest
