// The hints of the real main window: HHint1 from the layout, the check box's hint after the pause
// in the corner's place with the strip colour, gone after five seconds or on leaving, and the
// result box's three-line hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/hhint.h"
#include "app/hhint_window.h"
#include "hint_test_fixture.h"
#include "main_window_fixture.h"
#include "runtime/codepage.h"

namespace baudora::uitest {
namespace {

using vcl::TPoint;

class MainWindowHints : public MainWindowFixture {
 protected:
  THHintWindow* HintWindow() { return dynamic_cast<THHintWindow*>(App().CurrentHintWindow()); }
  bool Shown() { return App().CurrentHintWindow() && App().CurrentHintWindow()->IsShown(); }
  void Wait(std::int64_t microseconds) {
    Desktop().Advance(microseconds);
    Pump();
  }
  // Widths and the line height in HHint1's font.
  int TextWidth(const vcl::AnsiString& text) {
    canvas_.Font().Assign(Form().HHint1->FontRef());
    return canvas_.TextWidth(text);
  }
  int LineHeight() {
    canvas_.Font().Assign(Form().HHint1->FontRef());
    return canvas_.Font().Metrics().height;
  }
  static void Screenshot(HeadlessBackend& desktop, const std::string& name) {
    const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(desktop.WriteScreenPng((folder / name).string()));
  }

  vcl::TCanvas canvas_;
};

TEST_F(MainWindowHints, HHint1CarriesItsStoredSettingsAndRunsTheApplicationsHints) {
  THHint* hint = Form().HHint1;
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(Form().Components(Form().ComponentCount() - 1), hint) << "made last";
  EXPECT_EQ(hint->MaxSize(), 125);
  EXPECT_FALSE(hint->Transparent());
  EXPECT_EQ(hint->FontRef().Name(), "MS Sans Serif");
  EXPECT_EQ(hint->FontRef().Height(), -11);
  EXPECT_EQ(hint->FontRef().Color(), vcl::clWindowText);
  EXPECT_TRUE(hint->FontRef().Style().Empty());
  EXPECT_EQ(hint->FontRef().Charset(), vcl::DEFAULT_CHARSET);
  // The rest keeps the component's defaults.
  EXPECT_EQ(hint->ColorArrowBackground(), static_cast<vcl::TColor>(0x0053D2FF));
  EXPECT_EQ(hint->ColorArrow(), vcl::clBlack);
  EXPECT_EQ(hint->ColorBackground(), vcl::clWhite);
  EXPECT_EQ(hint->ColorBorder(), vcl::clBlack);
  EXPECT_EQ(hint->TransparentValue(), 200);

  EXPECT_EQ(vcl::HintWindowClass, &THHintWindow::StaticClass());
  EXPECT_EQ(App().HintShortPause(), 25);
  EXPECT_EQ(App().HintPause(), 500);
  EXPECT_EQ(App().HintHidePause(), 5000);
}

// The check box lies in the upper left of the screen: corner 0, the window 12 pixels right of and
// below the pointer, opaque, with the yellow strip and the black arrow on its left.
TEST_F(MainWindowHints, TheCheckBoxsHintShowsAfterThePauseAndGoesAfterFiveSeconds) {
  const TPoint pointer = ScreenOf(*Form().ckdiv, {20, 8});
  MoveTo(*Form().ckdiv, {20, 8});
  Wait(499'999);
  EXPECT_FALSE(Shown());
  Wait(1);
  ASSERT_TRUE(Shown());
  THHintWindow* window = HintWindow();
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(Form().HHint1->FCorner, 0);
  const vcl::AnsiString text = Cp1251("Конфигурационный бит");
  EXPECT_EQ(window->Caption(), text);
  EXPECT_EQ((TPoint{window->Left(), window->Top()}), (TPoint{pointer.x + 12, pointer.y + 12}));
  // One line if it fits in 125 pixels, else its two words on two lines.
  const int width = TextWidth(text);
  const TPoint size = width <= 125
                          ? TPoint{width + 24, LineHeight() + 4}
                          : TPoint{std::max(TextWidth(Cp1251("Конфигурационный")), TextWidth(Cp1251("бит"))) + 24,
                                   2 * LineHeight() + 4};
  EXPECT_EQ((TPoint{window->Width(), window->Height()}), size);

  // On the screen, above the main window, without the focus.
  const vcl::TRect r = window->BoundsRect();
  const auto at = [&](int x, int y) { return Desktop().ScreenPixel({r.left + x, r.top + y}); };
  EXPECT_EQ(at(0, 0), RgbOf(vcl::clBlack)) << "frame";
  EXPECT_EQ(at(8, r.Height() - 3), (Rgb{255, 210, 83})) << "strip";
  EXPECT_EQ(at(3, 3), RgbOf(vcl::clBlack)) << "arrow tip";
  EXPECT_EQ(at(r.Width() - 2, r.Height() - 2), RgbOf(vcl::clWhite)) << "body";
  EXPECT_EQ(Desktop().WindowAt({r.left + 8, r.top + 8}), window->WindowId());
  EXPECT_EQ(Desktop().FocusedWindow(), Window());
  Screenshot(Desktop(), "main_window_hint_ckdiv.png");

  Wait(4'999'999);
  EXPECT_TRUE(Shown());
  Wait(1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Desktop().Window(window->WindowId())->visible);
}

TEST_F(MainWindowHints, TheHintGoesWhenThePointerLeavesTheCheckBoxOrTheWindow) {
  MoveTo(*Form().ckdiv, {20, 8});
  Wait(500'000);
  ASSERT_TRUE(Shown());
  MoveTo(*Form().image1, {5, 100});  // the body, which has no hint
  EXPECT_FALSE(Shown());
  Wait(5'000'000);
  EXPECT_FALSE(Shown());

  MoveTo(*Form().ckdiv, {20, 8});
  Wait(500'000);
  ASSERT_TRUE(Shown());
  const vcl::TRect b = WindowState().bounds;
  Desktop().MouseMove({b.right + 40, b.top + 40});
  Pump();
  EXPECT_FALSE(Shown());
}

// Three lines joined by CR LF, measured as lines first. Wider than 125 pixels, the text is wrapped
// at 125: a line with blanks breaks between words, the 35 hyphens are one word and stay whole.
// (The window is then as wide as the hyphens, and drawn at that width a line broken while
// measuring may fit whole again, leaving the last line empty.)
TEST_F(MainWindowHints, TheResultBoxsHintKeepsItsThreeLinesAndWrapsAt125) {
  MoveTo(*Form().baud, {10, 7});
  Wait(500'000);
  ASSERT_TRUE(Shown());
  THHintWindow* window = HintWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), Form().baud->Hint());

  // The lines as shown: each of the three, broken greedily between words where it is wider than
  // 125 pixels (only when the widest line is).
  const std::vector<vcl::AnsiString> paragraphs = {Cp1251("Расчетная скорость, бит/c"), std::string(35, '-'),
                                                   Cp1251("Отклонение, %")};
  int widest = 0;
  for (const auto& p : paragraphs) widest = std::max(widest, TextWidth(p));
  std::vector<vcl::AnsiString> lines;
  for (const auto& p : paragraphs) {
    if (widest <= 125) {
      lines.push_back(p);
      continue;
    }
    vcl::AnsiString line;
    std::size_t start = 0;
    while (start <= p.size()) {
      const std::size_t blank = std::min(p.find(' ', start), p.size());
      const vcl::AnsiString word = p.substr(start, blank - start);
      if (!line.empty() && TextWidth(line + " " + word) > 125) {
        lines.push_back(line);
        line = word;
      } else {
        line = line.empty() ? word : line + " " + word;
      }
      start = blank + 1;
    }
    lines.push_back(line);
  }
  int width = 0;
  for (const auto& line : lines) width = std::max(width, TextWidth(line));
  EXPECT_EQ(window->Width(), width + 24);
  EXPECT_EQ(window->Height(), static_cast<int>(lines.size()) * LineHeight() + 4) << lines.size() << " lines";
  Screenshot(Desktop(), "main_window_hint_baud.png");
}

}  // namespace
}  // namespace baudora::uitest
