// The hint component: what it installs in the application (and when not), the corner it chooses
// for each hint, its setters, its layout properties, and a control whose Hint is a wide string.
#include "app/hhint.h"

#include <gtest/gtest.h>

#include <string>

#include "app/hhint_window.h"
#include "hint_test_fixture.h"
#include "runtime/codepage.h"
#include "vcl/controls/label.h"
#include "vcl/layout/layout_loader.h"

namespace baudora::uitest {
namespace {

using vcl::TPoint;

// --- Installing --------------------------------------------------------------------------------

class HintInstall : public ::uitest::ApplicationFixture {
 protected:
  void SetUp() override {
    ApplicationFixture::SetUp();
    // What the program had before the component: a handler of its own and other pauses.
    application_->OnShowHint = [this](vcl::AnsiString&, bool&, vcl::THintInfo&) { ++programHandlerCalls_; };
    application_->SetHintPause(111);
    application_->SetHintShortPause(22);
    application_->SetHintHidePause(3333);
  }

  // Runs the application's OnShowHint once; true when the program's own handler ran.
  bool ProgramHandlerRuns() {
    const int before = programHandlerCalls_;
    vcl::AnsiString text = "x";
    bool canShow = true;
    vcl::THintInfo info;
    if (application_->OnShowHint) application_->OnShowHint(text, canShow, info);
    return programHandlerCalls_ > before;
  }

  int programHandlerCalls_ = 0;
};

TEST_F(HintInstall, AtRunTimeItInstallsItsWindowPausesAndHandler) {
  auto* hint = new THHint(application_.get());
  EXPECT_EQ(vcl::HintWindowClass, &THHintWindow::StaticClass());
  EXPECT_EQ(application_->HintShortPause(), 25);
  EXPECT_EQ(application_->HintPause(), 500);
  EXPECT_EQ(application_->HintHidePause(), 5000);
  EXPECT_FALSE(ProgramHandlerRuns());
  // The defaults.
  EXPECT_EQ(hint->About(), "");
  EXPECT_EQ(hint->ColorArrow(), vcl::clBlack);
  EXPECT_EQ(hint->ColorArrowBackground(), static_cast<vcl::TColor>(0x0053D2FF));
  EXPECT_EQ(hint->ColorBackground(), vcl::clWhite);
  EXPECT_EQ(hint->ColorBorder(), vcl::clBlack);
  EXPECT_EQ(hint->HintPause(), 500);
  EXPECT_EQ(hint->HintHidePause(), 5000);
  EXPECT_EQ(hint->MaxSize(), 120);
  EXPECT_TRUE(hint->Transparent());
  EXPECT_EQ(hint->TransparentValue(), 200);
  EXPECT_EQ(hint->FCorner, 0);
  EXPECT_EQ(hint->FontRef().Name(), "MS Sans Serif");
  EXPECT_EQ(hint->FontRef().Height(), -11);

  // Freeing it undoes nothing; the handler left behind then does nothing.
  delete hint;
  EXPECT_EQ(vcl::HintWindowClass, &THHintWindow::StaticClass());
  EXPECT_EQ(application_->HintShortPause(), 25);
  EXPECT_EQ(application_->HintPause(), 500);
  EXPECT_FALSE(ProgramHandlerRuns());
}

TEST_F(HintInstall, InDesignStateItInstallsNothingAndItsPauseSetterOnlyStores) {
  vcl::TComponent designed(nullptr);
  designed.SetDesigning(true);
  auto* hint = new THHint(&designed);
  ASSERT_TRUE(hint->IsDesigning());
  EXPECT_EQ(vcl::HintWindowClass, &vcl::THintWindow::StaticClass());
  EXPECT_EQ(application_->HintPause(), 111);
  EXPECT_EQ(application_->HintShortPause(), 22);
  EXPECT_EQ(application_->HintHidePause(), 3333);
  EXPECT_TRUE(ProgramHandlerRuns());

  hint->SetPause(0, 900);
  hint->SetPause(1, 9000);
  EXPECT_EQ(hint->HintPause(), 900);
  EXPECT_EQ(hint->HintHidePause(), 9000);
  EXPECT_EQ(application_->HintPause(), 111);
  EXPECT_EQ(application_->HintHidePause(), 3333);
  EXPECT_TRUE(ProgramHandlerRuns());
}

// Writing a pause at run time pushes both pauses at once and takes the application's hint event
// back from whatever the program put there; the short pause stays 25. Any other index stores
// nothing but still does the rest.
TEST_F(HintInstall, APauseWrittenAtRunTimeReachesTheApplicationAndRehooksTheEvent) {
  auto* hint = new THHint(application_.get());
  application_->OnShowHint = [this](vcl::AnsiString&, bool&, vcl::THintInfo&) { ++programHandlerCalls_; };
  hint->SetPause(0, 700);
  EXPECT_EQ(application_->HintPause(), 700);
  EXPECT_EQ(application_->HintHidePause(), 5000);
  EXPECT_FALSE(ProgramHandlerRuns());
  hint->SetPause(1, 8000);
  EXPECT_EQ(application_->HintHidePause(), 8000);

  application_->OnShowHint = [this](vcl::AnsiString&, bool&, vcl::THintInfo&) { ++programHandlerCalls_; };
  application_->SetHintPause(1);
  hint->SetPause(2, 42);
  EXPECT_EQ(hint->HintPause(), 700);
  EXPECT_EQ(hint->HintHidePause(), 8000);
  EXPECT_EQ(application_->HintPause(), 700);
  EXPECT_FALSE(ProgramHandlerRuns());
  EXPECT_EQ(application_->HintShortPause(), 25);
}

TEST_F(HintInstall, SetColorStoresByIndexAndSetHintFontCopies) {
  THHint hint(application_.get());
  const vcl::TColor colours[] = {vcl::clRed, vcl::clGreen, vcl::clNavy, vcl::clTeal};
  for (int i = 0; i < 4; ++i) hint.SetColor(i, colours[i]);
  hint.SetColor(4, vcl::clYellow);
  hint.SetColor(-1, vcl::clYellow);
  EXPECT_EQ(hint.ColorArrow(), vcl::clRed);
  EXPECT_EQ(hint.ColorArrowBackground(), vcl::clGreen);
  EXPECT_EQ(hint.ColorBackground(), vcl::clNavy);
  EXPECT_EQ(hint.ColorBorder(), vcl::clTeal);

  vcl::TFont font;
  font.SetName("DejaVu Sans");
  font.SetHeight(-15);
  font.SetColor(vcl::clMaroon);
  vcl::TFont* own = hint.Font();
  hint.SetHintFont(&font);
  EXPECT_EQ(hint.Font(), own);
  EXPECT_EQ(own->Name(), "DejaVu Sans");
  EXPECT_EQ(own->Height(), -15);
  EXPECT_EQ(own->Color(), vcl::clMaroon);
}

// The layout writes the stored properties: colours and pauses through their setters (a stored
// pause reaches the application), the font's properties straight into the component's font.
TEST_F(HintInstall, ALayoutSetsTheStoredProperties) {
  vcl::RegisterClass(THHint::StaticClass());
  vcl::TForm form(nullptr);
  vcl::LoadLayoutFromText(form,
                          "object F: TForm\n"
                          "  object Hints: THHint\n"
                          "    About = 'free text'\n"
                          "    ColorArrow = clRed\n"
                          "    ColorArrowBackground = clLime\n"
                          "    ColorBackground = clYellow\n"
                          "    ColorBorder = clBlue\n"
                          "    HintPause = 700\n"
                          "    HintHidePause = 6000\n"
                          "    Font.Height = -13\n"
                          "    Font.Name = 'DejaVu Sans'\n"
                          "    Font.Style = [fsBold]\n"
                          "    MaxSize = 125\n"
                          "    Transparent = False\n"
                          "    TransparentValue = 99\n"
                          "  end\n"
                          "end\n");
  auto* hint = dynamic_cast<THHint*>(form.FindComponent("Hints"));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->About(), "free text");
  EXPECT_EQ(hint->ColorArrow(), vcl::clRed);
  EXPECT_EQ(hint->ColorArrowBackground(), vcl::clLime);
  EXPECT_EQ(hint->ColorBackground(), vcl::clYellow);
  EXPECT_EQ(hint->ColorBorder(), vcl::clBlue);
  EXPECT_EQ(hint->HintPause(), 700);
  EXPECT_EQ(hint->HintHidePause(), 6000);
  EXPECT_EQ(application_->HintPause(), 700);
  EXPECT_EQ(application_->HintHidePause(), 6000);
  EXPECT_EQ(hint->FontRef().Height(), -13);
  EXPECT_EQ(hint->FontRef().Name(), "DejaVu Sans");
  EXPECT_TRUE(hint->FontRef().Style().Contains(vcl::TFontStyle::fsBold));
  EXPECT_EQ(hint->MaxSize(), 125);
  EXPECT_FALSE(hint->Transparent());
  EXPECT_EQ(hint->TransparentValue(), 99);
}

// --- The corner ----------------------------------------------------------------------------------

class HintCorner : public HintFixture {
 protected:
  int CornerFor(TPoint hintPos) {
    vcl::AnsiString text = "hint";
    bool canShow = true;
    vcl::THintInfo info;
    info.HintPos = hintPos;
    hint_->AppShowHint(text, canShow, info);
    EXPECT_EQ(text, "hint");
    EXPECT_TRUE(canShow);
    EXPECT_EQ(info.HintPos, hintPos);
    return hint_->FCorner;
  }
};

// Strictly past half the screen (integer halves) counts as the right or lower half.
TEST_F(HintCorner, HalvesOfTheScreenChooseTheCornerWithStrictComparisons) {
  struct Case {
    int screenWidth, screenHeight;
    TPoint pos;
    int corner;
  };
  const Case cases[] = {
      {1024, 768, {512, 384}, 0},  {1024, 768, {513, 384}, 1},  {1024, 768, {512, 385}, 2},
      {1024, 768, {513, 385}, 3},  {1024, 768, {0, 0}, 0},      {1024, 768, {1023, 767}, 3},
      {1025, 1025, {512, 512}, 0}, {1025, 1025, {513, 513}, 3}, {1024, 1024, {512, 512}, 0},
      {1024, 1024, {512, 513}, 2}, {1024, 768, {-50, 2000}, 2},
  };
  for (const Case& c : cases) {
    Start(c.screenWidth, c.screenHeight);
    EXPECT_EQ(CornerFor(c.pos), c.corner)
        << c.screenWidth << "x" << c.screenHeight << " at " << c.pos.x << "," << c.pos.y;
  }
}

// The component's own handler runs after the corner is chosen and may still change the text or
// stop the hint.
TEST_F(HintCorner, ItsOwnHandlerRunsAfterTheCornerIsChosen) {
  int cornerSeen = -1;
  hint_->OnShowHint = [&](vcl::AnsiString& text, bool& canShow, vcl::THintInfo&) {
    cornerSeen = hint_->FCorner;
    text = "changed";
    canShow = false;
  };
  vcl::AnsiString text = "hint";
  bool canShow = true;
  vcl::THintInfo info;
  info.HintPos = {900, 700};
  hint_->AppShowHint(text, canShow, info);
  EXPECT_EQ(cornerSeen, 3);
  EXPECT_EQ(text, "changed");
  EXPECT_FALSE(canShow);
}

// --- Hints over real controls --------------------------------------------------------------------

// A label with a hint, on the fixture's form, that the pointer rests on.
class HintOverControls : public HintFixture {
 protected:
  void SetUp() override {
    HintFixture::SetUp();
    form_->SetShowHint(true);
    hint_->SetTransparent(false);
  }

  vcl::TLabel* AddLabel(const vcl::AnsiString& hint, vcl::TRect bounds) {
    auto* label = new vcl::TLabel(form_);
    label->SetParent(form_);
    label->SetAutoSize(false);
    label->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    label->SetHint(hint);
    application_->ProcessMessages();
    return label;
  }

  // Rests the pointer at a point of the form's client area until the hint is due.
  vcl::THintWindow* HoverUntilShown(TPoint client) {
    desktop_->MouseMove(form_->ClientToScreen(client));
    application_->ProcessMessages();
    desktop_->Advance(std::int64_t{application_->HintPause()} * 1000);
    application_->ProcessMessages();
    return application_->CurrentHintWindow();
  }
};

// HintPos lies a cursor's height below the pointer: a pointer a little above the middle of the
// screen already gets a hint above it.
TEST_F(HintOverControls, TheVerticalHalfIsTestedBelowThePointer) {
  form_->SetBounds(100, 300, 400, 200);
  AddLabel("Above", vcl::Bounds(0, 0, 400, 200));
  const TPoint client{50, 384 - 10 - 300};  // the pointer at screen y 374, above the middle 384
  vcl::THintWindow* window = HoverUntilShown(client);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsShown());
  EXPECT_EQ(hint_->FCorner, 2);
  EXPECT_EQ(window->BoundsRect().bottom, 374 - 4);
}

TEST_F(HintOverControls, AHandlerThatStopsTheHintLeavesItsCornerAll) {
  AddLabel("Stopped", vcl::Bounds(0, 0, 300, 200));
  hint_->OnShowHint = [](vcl::AnsiString&, bool& canShow, vcl::THintInfo&) { canShow = false; };
  hint_->FCorner = 3;
  vcl::THintWindow* window = HoverUntilShown({20, 20});
  EXPECT_TRUE(window == nullptr || !window->IsShown());
  EXPECT_EQ(hint_->FCorner, 0);
}

// Writing a colour while a hint shows does not repaint it; its next paint uses the new colour.
TEST_F(HintOverControls, AColourWrittenWhileAHintShowsWaitsForTheNextPaint) {
  AddLabel("Colours", vcl::Bounds(0, 0, 300, 200));
  vcl::THintWindow* window = HoverUntilShown({20, 20});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsShown());
  const platform::WindowId id = window->WindowId();
  const int presents = desktop_->Window(id)->presentCount;
  const TPoint strip{8, window->Height() - 3};
  ASSERT_EQ(desktop_->PixelAt(id, strip), RgbOf(hint_->ColorArrowBackground()));

  hint_->SetColor(1, vcl::clRed);
  hint_->SetMaxSize(5);
  application_->ProcessMessages();
  EXPECT_EQ(desktop_->Window(id)->presentCount, presents);
  EXPECT_EQ(desktop_->PixelAt(id, strip), RgbOf(static_cast<vcl::TColor>(0x0053D2FF)));

  platform::Event expose;
  expose.type = platform::Event::Type::Expose;
  expose.window = id;
  expose.area = window->ClientRect();
  desktop_->Post(expose);
  application_->ProcessMessages();
  EXPECT_EQ(desktop_->PixelAt(id, strip), RgbOf(vcl::clRed));
}

// A control whose published Hint is a wide string: the hint shows its whole text (also what
// follows the "|"), in the active form's font, which the component keeps for every later hint.
class TWideHintLabel : public vcl::TGraphicControl {
  VCL_CLASS_INFO
 public:
  using vcl::TGraphicControl::TGraphicControl;
  const vcl::WideString& WideHint() const { return wideHint_; }
  // The library's hint machinery goes by the narrow hint, as for any control.
  void SetWideHint(const vcl::WideString& hint) {
    wideHint_ = hint;
    SetHint(vcl::WideToAnsi(hint));
  }

 private:
  vcl::WideString wideHint_;
};

const vcl::TClassInfo& TWideHintLabel::StaticClass() {
  static const vcl::TClassInfo info =
      vcl::TClassBuilder<TWideHintLabel>("TWideHintLabel", &vcl::TGraphicControl::StaticClass())
          .Property("Hint", &TWideHintLabel::WideHint, &TWideHintLabel::SetWideHint)
          .Build();
  return info;
}

TEST_F(HintOverControls, AWideHintShowsItsWholeTextInTheFormsFontFromThenOn) {
  hint_->SetMaxSize(1000);
  form_->Font()->SetName("DejaVu Sans");
  form_->Font()->SetHeight(-17);
  form_->Font()->SetColor(vcl::clRed);
  auto* wide = new TWideHintLabel(form_);
  wide->SetParent(form_);
  wide->SetBounds(0, 0, 150, 200);
  const vcl::WideString text = u"Кратко|Ω весь текст → целиком";
  wide->SetWideHint(text);
  AddLabel("Narrow|long part", vcl::Bounds(150, 0, 150, 200));

  vcl::THintWindow* window = HoverUntilShown({20, 20});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsShown());
  EXPECT_TRUE(hint_->FIsWideHint);
  EXPECT_EQ(hint_->FWideHintText, text);
  EXPECT_EQ(hint_->FontRef().Name(), "DejaVu Sans");
  EXPECT_EQ(hint_->FontRef().Height(), -17);
  EXPECT_EQ(hint_->FontRef().Color(), vcl::clRed);
  // Measured and drawn: the whole wide text in that font, in its colour.
  vcl::TCanvas measure;
  measure.Font().Assign(form_->FontRef());
  EXPECT_EQ(window->Width(), measure.TextWidthW(text) + 24);
  EXPECT_EQ(window->Height(), measure.Font().Metrics().height + 4);
  bool red = false;
  for (int y = 0; y < window->Height() && !red; ++y) {
    for (int x = 20; x < window->Width(); ++x)
      red = red || desktop_->PixelAt(window->WindowId(), {x, y}) == RgbOf(vcl::clRed);
  }
  EXPECT_TRUE(red);

  // The narrow label: its short hint, narrow, still in the form's font.
  desktop_->MouseMove(form_->ClientToScreen({200, 20}));
  application_->ProcessMessages();
  desktop_->Advance(std::int64_t{application_->HintShortPause()} * 1000);
  application_->ProcessMessages();
  window = application_->CurrentHintWindow();
  ASSERT_TRUE(window && window->IsShown());
  EXPECT_FALSE(hint_->FIsWideHint);
  EXPECT_TRUE(hint_->FWideHintText.empty());
  EXPECT_EQ(window->Caption(), "Narrow");
  EXPECT_EQ(hint_->FontRef().Height(), -17);
  EXPECT_EQ(window->Width(), measure.TextWidth("Narrow") + 24);
}

}  // namespace
}  // namespace baudora::uitest
