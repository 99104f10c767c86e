// The English window looks designed, not translated: at 96 and 192 dpi every caption ends before
// the control to its right or its frame, every menu row holds its text, and every word of a hint
// fits the hint's wrapping width, so hints break between words. Screenshots of the window, its
// menu and a hint land in the build folder (screenshots/english_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "main_window_fixture.h"
#include "runtime/codepage.h"
#include "scoped_language.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"
#include "vcl/graphics/bitmap.h"
#include "vcl/graphics/classic_paint.h"

namespace baudora::uitest {
namespace {

class EnglishWindowFits : public MainWindowFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    language_.emplace("en", "C.UTF-8", nullptr, nullptr);
    InstallBackend();
    Desktop().SetScreenDpi(GetParam());
    StartProgram();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    language_.reset();
  }

  static int TextWidth(const vcl::TFont& font, const AnsiString& text) {
    vcl::TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(font);
    return scratch.Canvas().TextWidth(text);
  }
  static int TextWidth(const vcl::TControl& control, const AnsiString& text) {
    return TextWidth(control.FontRef(), text);
  }
  static void ExpectFits(const std::string& what, const AnsiString& text, int end, int limit) {
    EXPECT_LE(end, limit) << what << " '" << vcl::AnsiToUtf8(text) << "' ends at " << end << ", room up to " << limit;
  }

  std::filesystem::path Shot(const std::string& what) {
    const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    return folder / ("english_" + what + "_" + std::to_string(GetParam()) + "dpi.png");
  }

  std::optional<::uitest::ScopedLanguage> language_;
};

TEST_P(EnglishWindowFits, EveryCaptionEndsInsideItsRoom) {
  TForm1& form = Form();
  ASSERT_EQ(vcl::AnsiToUtf8(form.Label2->Caption()), "Crystal frequency, Hz") << "the English catalog is used";
  // Labels size themselves to their text: each must end before the box to its right.
  const struct {
    vcl::TControl* label;
    vcl::TControl* rightNeighbour;
  } labels[] = {
      {form.Label1, form.ubrr}, {form.Label2, form.fosc}, {form.Label3, form.Shape3}, {form.Label4, form.hlp}};
  for (const auto& l : labels) {
    const int width = TextWidth(*l.label, l.label->Caption());
    EXPECT_GE(l.label->Width(), width) << l.label->Name();
    ExpectFits(l.label->Name(), l.label->Caption(), l.label->Left() + width, l.rightNeighbour->Left() - 1);
  }

  // The group's caption sits on its frame 8 pixels in (scaled); the items follow their circles.
  vcl::TRadioGroup& mode = *form.mode;
  ExpectFits("mode's caption", mode.Caption(), 8 + TextWidth(mode, mode.Caption()), mode.Width() - 1);
  const int zoom = vcl::GlyphZoom(GetParam());
  for (int i = 0; i < mode.Items()->Count(); ++i) {
    const vcl::TRect cell = mode.ButtonRect(i);
    const AnsiString& item = mode.Items()->Strings(i);
    ExpectFits("mode item " + std::to_string(i), item, cell.left + (vcl::kRadioSize + 4) * zoom + TextWidth(mode, item),
               cell.right);
  }
  vcl::TCheckBox& ckdiv = *form.ckdiv;
  ExpectFits("ckdiv's caption", ckdiv.Caption(), (vcl::kCheckBoxSize + 4) * zoom + TextWidth(ckdiv, ckdiv.Caption()),
             ckdiv.Width());

  EXPECT_TRUE(Desktop().WritePng(Window(), Shot("window").string()));
}

TEST_P(EnglishWindowFits, EveryMenuRowHoldsItsText) {
  TForm1& form = Form();
  Click(*form.image1, {form.image1->Width() / 2, form.image1->Height() - 20}, MouseButton::Right);
  ASSERT_TRUE(form.pm->IsOpen());
  vcl::TMenuPopup& menu = *form.pm->Surface();
  for (vcl::TMenuItem* item : {form.N1.Get(), form.N2.Get()}) {
    const vcl::TRect row = menu.ItemRect(item);
    EXPECT_GT(row.Width(), TextWidth(vcl::TFont(), item->Caption())) << vcl::AnsiToUtf8(item->Caption());
  }
  EXPECT_TRUE(Desktop().WriteScreenPng(Shot("menu").string()));
  CloseOpenPopup();
}

TEST_P(EnglishWindowFits, EveryWordOfAHintFitsTheWrappingWidth) {
  TForm1& form = Form();
  const int maxSize = form.HHint1->MaxSize();
  int hints = 0;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* control = dynamic_cast<vcl::TControl*>(form.Components(i));
    if (!control || control->Hint().empty()) continue;
    ++hints;
    std::istringstream words(control->Hint());
    std::string word;
    while (words >> word) {
      // The result hint's rule of dashes is a line of its own in every language.
      if (word.find_first_not_of('-') == std::string::npos) continue;
      const int width = TextWidth(form.HHint1->FontRef(), word);
      EXPECT_LE(width, maxSize) << control->Name() << ": '" << vcl::AnsiToUtf8(word) << "'";
    }
  }
  EXPECT_GE(hints, 6);

  // The longest hint, shown as the user sees it.
  MoveTo(*form.ckdiv, {20, 8});
  Desktop().Advance(500'000);
  Pump();
  vcl::THintWindow* hint = App().CurrentHintWindow();
  ASSERT_TRUE(hint && hint->IsShown());
  EXPECT_EQ(vcl::AnsiToUtf8(hint->Caption()), "Fuse bit: the clock divided by 8");
  EXPECT_TRUE(Desktop().WriteScreenPng(Shot("hint").string()));
}

INSTANTIATE_TEST_SUITE_P(Dpi, EnglishWindowFits, ::testing::Values(96, 192),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "dpi"; });

}  // namespace
}  // namespace baudora::uitest
