// The main window from start-up: the fade-in, the reveal, the state it starts in, and pictures
// of the finished window.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "main_window_fixture.h"
#include "vcl/forms/menu_popup.h"

namespace baudora::uitest {
namespace {

// The controls FormCreate reveals after the fade.
std::vector<vcl::TControl*> RevealedControls() {
  return {Form1->Label4, Form1->hlp, Form1->cls, Form1->gr1, Form1->mode};
}

bool AnyRevealed() {
  auto controls = RevealedControls();
  return std::any_of(controls.begin(), controls.end(), [](vcl::TControl* c) { return c->Visible(); });
}

bool AllRevealed() {
  auto controls = RevealedControls();
  return std::all_of(controls.begin(), controls.end(), [](vcl::TControl* c) { return c->Visible(); });
}

// The start is watched from inside: the tests install hooks before the program starts.
class MainWindowStartTest : public MainWindowFixture {
 protected:
  void SetUp() override { InstallBackend(); }
};

TEST_F(MainWindowStartTest, FadeShowsOnlyTheBodyWhileOpacityRisesByOneEachPause) {
  struct Step {
    bool formVisible = false;
    bool windowVisible = false;
    bool anyRevealed = true;
    int opacity = -1;
    bool onlyBodyColours = false;
  };
  std::vector<Step> steps;
  Desktop().onSleep = [&](int pause) {
    Step step;
    step.formVisible = Form1->Visible();
    const auto* window = Desktop().Window(Form1->WindowId());
    step.windowVisible = window && window->visible;
    step.anyRevealed = AnyRevealed();
    step.opacity = window ? window->opacity : -1;
    // What has been presented so far holds the body and the see-through corners, nothing else.
    // Checked pixel by pixel at the first and the last pause only.
    step.onlyBodyColours =
        window && window->pictureWidth == 297 && window->pictureHeight == 225 && (pause == 1 || pause == 231);
    for (int y = 0; step.onlyBodyColours && y < 225; ++y) {
      for (int x = 0; step.onlyBodyColours && x < 297; ++x) {
        const Rgb px = *Desktop().PixelAt(Form1->WindowId(), {x, y});
        step.onlyBodyColours = px == Rgb{255, 255, 255} || px == Rgb{0xC0, 0xC0, 0xC0} || px == Rgb{0, 0x80, 0};
      }
    }
    steps.push_back(step);
  };
  StartProgram();

  ASSERT_EQ(steps.size(), 231u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "pause " << i + 1);
    EXPECT_TRUE(steps[i].formVisible);
    EXPECT_TRUE(steps[i].windowVisible);
    EXPECT_FALSE(steps[i].anyRevealed);
    // Each step handles messages, pauses, then sets the next value: during pause k the window
    // still has the value of step k - 1 (25 for the first two).
    EXPECT_EQ(steps[i].opacity, std::max(25, 23 + static_cast<int>(i) + 1));
    if (i == 0 || i + 1 == steps.size()) {
      EXPECT_TRUE(steps[i].onlyBodyColours);
    }
  }
}

TEST_F(MainWindowStartTest, OpacityGoesFrom25To255BeforeTheRevealThenSettlesAt230) {
  bool revealedAt255 = true;
  bool revealedAt230 = false;
  Desktop().onOpacity = [&](platform::WindowId, std::uint8_t alpha) {
    if (!Form1) return;
    if (alpha == 255) revealedAt255 = AnyRevealed();
    if (alpha == 230) revealedAt230 = AllRevealed();
  };
  StartProgram();

  std::vector<int> opacities = Desktop().OpacitiesOf(Window());
  ASSERT_GE(opacities.size(), 232u);
  EXPECT_EQ(opacities.front(), 25);
  EXPECT_EQ(opacities.back(), 230);
  opacities.pop_back();
  EXPECT_EQ(opacities.back(), 255);
  EXPECT_TRUE(std::is_sorted(opacities.begin(), opacities.end()));
  // 25 is both the loaded value and the first step; every later value is set once.
  for (int v = 26; v <= 255; ++v) EXPECT_EQ(std::count(opacities.begin(), opacities.end(), v), 1) << v;
  EXPECT_EQ(Desktop().SleepCount(), 231);
  EXPECT_FALSE(revealedAt255) << "a control was shown before the window was opaque";
  EXPECT_TRUE(revealedAt230) << "the controls were not all shown when the opacity settled";
  EXPECT_EQ(WindowState().opacity, 230);
}

// The menu works while the window fades in, before the form has become the main form; a close
// then must still end the program and leave the window hidden.
enum class CloseBy { Menu, System };

class MainWindowCloseDuringFadeTest : public MainWindowStartTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(MainWindowCloseDuringFadeTest, EndsTheProgramAndNeverShowsTheWindowAgain) {
  bool menuOpened = false;
  Desktop().onSleep = [&](int pause) {
    if (GetParam() == CloseBy::System) {
      if (pause == 60) Desktop().RequestClose(Form1->WindowId());
      return;
    }
    // The menu opens at the next round of messages and takes the choice at the one after.
    if (pause == 40) Desktop().Click(ScreenOf(*Form1->image1, {150, 141}), MouseButton::Right);
    if (pause == 41 && Form1->pm->IsOpen()) {
      menuOpened = true;
      vcl::TMenuPopup& menu = *Form1->pm->Surface();
      const vcl::TRect row = menu.ItemRect(Form1->N2);
      const vcl::TRect at = menu.ScreenRect();
      Desktop().Click({at.left + (row.left + row.right) / 2, at.top + (row.top + row.bottom) / 2});
    }
  };
  StartProgram();

  if (GetParam() == CloseBy::Menu) {
    EXPECT_TRUE(menuOpened);
  }
  EXPECT_TRUE(App().Terminated());
  EXPECT_FALSE(Form().Visible());
  EXPECT_FALSE(WindowState().visible);
  EXPECT_EQ(Desktop().ShowCountOf(Window()), 1) << "the window came back after it closed";
  // The loop ends at once: nothing is left running.
  App().Run();
  EXPECT_FALSE(WindowState().visible);
}

INSTANTIATE_TEST_SUITE_P(Close, MainWindowCloseDuringFadeTest, ::testing::Values(CloseBy::Menu, CloseBy::System),
                         [](const auto& param) {
                           return param.param == CloseBy::Menu ? "MenuItemExit" : "SystemRequest";
                         });

TEST_F(MainWindowFixture, StartsCentredWithEveryControlShownAndTheStoredResult) {
  EXPECT_EQ(App().MainForm(), Form1);
  EXPECT_EQ(App().Title(), "BAUDORA");
  EXPECT_TRUE(WindowState().visible);
  EXPECT_EQ(WindowState().bounds, (platform::Rect{363, 271, 363 + 297, 271 + 225}));
  EXPECT_TRUE(AllRevealed());
  EXPECT_TRUE(Form().image1->Visible());

  // The stored result, not a computed one (that would read 19230.8).
  EXPECT_EQ(Form().baud->Text(),
            "19230.7\xB1"
            "0.16%");
  EXPECT_EQ(Form().ubrr->Text(), "12");
  EXPECT_EQ(Form().fosc->Text(), "4000000");
  EXPECT_EQ(Form().baud1->Text(), "19200");
  EXPECT_EQ(Form().baud1->ItemIndex(), -1);
  EXPECT_FALSE(Form().ckdiv->Checked());
  EXPECT_EQ(Form().mode->ItemIndex(), 0);
  EXPECT_EQ(ClockHz, 0.0) << "a calculation ran at start";
  EXPECT_EQ(SamplesPerBit, 0) << "a calculation ran at start";
}

TEST_F(MainWindowFixture, CornersOutsideTheBodyAreSeeThroughAndClickThrough) {
  const platform::Rect b = WindowState().bounds;
  for (platform::Point corner :
       {platform::Point{b.left + 1, b.top + 1}, platform::Point{b.right - 2, b.top + 1},
        platform::Point{b.left + 1, b.bottom - 2}, platform::Point{b.right - 2, b.bottom - 2}}) {
    SCOPED_TRACE(::testing::Message() << corner.x << "," << corner.y);
    EXPECT_EQ(Desktop().WindowAt(corner), 0u);
    EXPECT_EQ(Desktop().ScreenPixel(corner), platform::headless::kDesktopColor);
  }
  EXPECT_EQ(Desktop().WindowAt({b.left + 148, b.top + 112}), Window());
}

// Tab walks the mode group, then the entry group in its own order: the result box first, then
// fosc, ckdiv, baud1, ubrr (not their order on screen), and round again; Shift+Tab goes back.
TEST_F(MainWindowFixture, TabFollowsTheLayoutsTabOrder) {
  const std::vector<vcl::TWinControl*> order = {Form().mode,  Form().baud, Form().fosc, Form().ckdiv,
                                                Form().baud1, Form().ubrr, Form().mode};
  for (vcl::TWinControl* expected : order) {
    PressKey(platform::kKeyTab);
    EXPECT_EQ(Form().ActiveControl(), expected) << "expected " << expected->Name();
  }
  PressKey(platform::kKeyTab, platform::kShift);
  EXPECT_EQ(Form().ActiveControl(), Form().ubrr);
}

// Pictures for a person to look at; they land in the build folder.
TEST_F(MainWindowFixture, WritesScreenshotsAfterStartAndAfterChoosing115200At16MHz) {
  const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
  std::filesystem::create_directories(folder);

  ASSERT_TRUE(Desktop().WritePng(Window(), (folder / "main_window_started.png").string()));

  TypeInto(*Form().fosc, "16000000");
  ChooseFromList(*Form().baud1, "115200");
  EXPECT_EQ(Form().ubrr->Text(), "7");
  EXPECT_EQ(Form().baud->Text(), Cp1251("125000.0±8.51%"));
  ASSERT_TRUE(Desktop().WritePng(Window(), (folder / "main_window_115200.png").string()));
}

}  // namespace
}  // namespace baudora::uitest
