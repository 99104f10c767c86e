// Library rules that the program leans on: which presses take the focus, what a form whose
// creation fails leaves behind, the order of timers that fall due together, and a shown hint
// window repainting when its colour changes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "main_window_fixture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "ui_fixture.h"
#include "vcl/controls/label.h"
#include "vcl/forms/application.h"
#include "vcl/forms/hint_window.h"

namespace {

using namespace vcl;
using baudora::uitest::MainWindowFixture;
using platform::MouseButton;
using platform::headless::HeadlessBackend;

// --- Focus on a press ---------------------------------------------------------------------------

using FocusOnPress = MainWindowFixture;

// A press on the mode group's frame or caption leaves the focus (and the half-typed clock) alone;
// only its item buttons take the focus, which then clamps the clock box as leaving it does.
TEST_F(FocusOnPress, OnlyTheModeGroupsItemsTakeTheFocus) {
  TypeInto(*Form().fosc, "0");
  ASSERT_EQ(Form().ActiveControl(), Form().fosc);
  const TPoint caption{20, 3};
  const TPoint frameBottom{Form().mode->Width() / 2, Form().mode->Height() - 2};
  const TPoint frameRight{Form().mode->Width() - 2, Form().mode->Height() / 2};
  for (TPoint p : {caption, frameBottom, frameRight}) {
    Click(*Form().mode, p);
    EXPECT_EQ(Form().ActiveControl(), Form().fosc) << p.x << "," << p.y;
    EXPECT_EQ(Form().fosc->Text(), "0");
  }
  const TRect item = Form().mode->ButtonRect(1);
  Click(*Form().mode, {item.left + 4, item.top + item.Height() / 2});
  EXPECT_EQ(Form().ActiveControl(), Form().mode);
  EXPECT_EQ(Form().fosc->Text(), "1");
  EXPECT_EQ(Form().mode->ItemIndex(), 1);
}

// --- The application ----------------------------------------------------------------------------

using ApplicationRules = uitest::ApplicationFixture;

class FailingForm : public TForm {
 public:
  explicit FailingForm(TComponent* owner) : TForm(owner) {
    SetBounds(10, 10, 100, 100);
    OnCreate = [this](TObject*) {
      Show();  // a window exists and is registered when the handler fails
      throw std::runtime_error("the layout is broken");
    };
  }
};

// The error reaches the caller, and the half-made form is gone from the application: freeing the
// application afterwards (as the program's unwinding does) frees nothing twice.
TEST_F(ApplicationRules, AFormWhoseCreateHandlerThrowsIsRemovedAndTheErrorReachesTheCaller) {
  FailingForm* form = reinterpret_cast<FailingForm*>(1);
  EXPECT_THROW(application_->CreateForm(form), std::runtime_error);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(application_->ComponentCount(), 0);
  EXPECT_EQ(application_->MainForm(), nullptr);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  application_->ProcessMessages();
  application_.reset();
}

// Timers that fall due in the same round run in the order they fell due, and those due at the
// same moment in the order they were made.
TEST_F(ApplicationRules, TimersDueTogetherRunInDueOrderThenCreationOrder) {
  std::vector<int> ran;
  const std::vector<std::pair<int, int>> timers = {{30, 1}, {10, 2}, {20, 3}, {10, 4}, {30, 5}, {0, 6}, {20, 7}};
  for (auto [ms, tag] : timers) application_->SetTimer(ms, [&ran, tag = tag] { ran.push_back(tag); });
  desktop_->Advance(50'000);
  application_->ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{6, 2, 4, 3, 7, 1, 5}));
}

// --- Hint window --------------------------------------------------------------------------------

TEST_F(ApplicationRules, AShownHintWindowRepaintsWhenItsColourChanges) {
  auto* window = new THintWindow(application_.get());
  window->ActivateHint({100, 100, 160, 120}, "hint");
  application_->ProcessMessages();
  const auto before = desktop_->PixelAt(window->WindowId(), {30, 10});
  ASSERT_TRUE(before);
  window->SetColor(clRed);
  application_->ProcessMessages();
  const auto after = desktop_->PixelAt(window->WindowId(), {30, 10});
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, (platform::headless::Rgb{255, 0, 0}));
}

}  // namespace
