// What the custom hints lean on in the library and the system layer: a new hint window class
// takes effect at the next hint, the short pause between hints, and SetWindowPos on a hint window.
#include <gtest/gtest.h>

#include "app/hhint.h"
#include "app/hhint_window.h"
#include "hint_test_fixture.h"
#include "plain_form_fixture.h"
#include "vcl/controls/label.h"
#include "winapi/window_pos.h"

namespace baudora::uitest {
namespace {

using vcl::TPoint;

class HintMachinery : public ::uitest::PlainFormFixture {
 protected:
  HintMachinery() : FormFixture({.bounds = vcl::Bounds(100, 100, 300, 200), .mainForm = true}) {}

  void AddControls() override {
    first_ = AddLabel("first", vcl::Bounds(0, 0, 150, 200));
    second_ = AddLabel("second", vcl::Bounds(150, 0, 150, 200));
  }

  vcl::TLabel* AddLabel(const vcl::AnsiString& hint, vcl::TRect bounds) {
    auto* label = new vcl::TLabel(form_);
    label->SetParent(form_);
    label->SetAutoSize(false);
    label->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    label->SetHint(hint);
    return label;
  }

  void MoveTo(const vcl::TControl& control) {
    desktop_->MouseMove(control.ClientToScreen({20, 20}));
    application_->ProcessMessages();
  }
  void Wait(std::int64_t microseconds) {
    desktop_->Advance(microseconds);
    application_->ProcessMessages();
  }
  bool Shown() const { return application_->CurrentHintWindow() && application_->CurrentHintWindow()->IsShown(); }

  vcl::TLabel* first_ = nullptr;
  vcl::TLabel* second_ = nullptr;
};

// The application builds its hint window anew, of the new class, when the next hint is due.
TEST_F(HintMachinery, ANewHintWindowClassTakesEffectAtTheNextHint) {
  MoveTo(*first_);
  Wait(500'000);
  ASSERT_TRUE(Shown());
  vcl::TTracked<vcl::THintWindow> plain = application_->CurrentHintWindow();
  ASSERT_EQ(dynamic_cast<THHintWindow*>(plain.Get()), nullptr);

  new THHint(form_);
  MoveTo(*second_);
  Wait(25'000);
  ASSERT_TRUE(Shown());
  EXPECT_NE(dynamic_cast<THHintWindow*>(application_->CurrentHintWindow()), nullptr);
  EXPECT_EQ(application_->CurrentHintWindow()->Owner(), application_.get());
  EXPECT_EQ(plain.Get(), nullptr) << "the old window is freed";
}

// Once a hint shows, the next control's hint comes after the short pause; the first one after
// the full pause.
TEST_F(HintMachinery, TheNextHintWhileOneShowsComesAfterTheShortPause) {
  new THHint(form_);
  MoveTo(*first_);
  Wait(499'999);
  EXPECT_FALSE(Shown());
  Wait(1);
  ASSERT_TRUE(Shown());
  MoveTo(*second_);
  EXPECT_FALSE(Shown());
  Wait(24'999);
  EXPECT_FALSE(Shown());
  Wait(1);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(application_->CurrentHintWindow()->Caption(), "second");
}

TEST_F(HintMachinery, SetWindowPosMovesAndShowsAHintWindowWithoutTheFocus) {
  auto* window = new vcl::THintWindow(application_.get());
  window->SetBounds(0, 0, 40, 20);
  const winapi::HWND handle = window->Handle();
  ASSERT_NE(handle, 0u);
  ASSERT_FALSE(desktop_->Window(handle)->visible);
  const platform::WindowId focused = desktop_->FocusedWindow();

  EXPECT_EQ(winapi::SetWindowPos(handle, winapi::HWND_TOPMOST, 500, 400, 0, 0,
                                 winapi::SWP_NOSIZE | winapi::SWP_NOACTIVATE | winapi::SWP_SHOWWINDOW),
            1);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(desktop_->Window(handle)->bounds, (vcl::TRect{500, 400, 540, 420}));
  EXPECT_TRUE(desktop_->Window(handle)->visible);
  EXPECT_EQ(desktop_->FocusedWindow(), focused);

  EXPECT_EQ(winapi::SetWindowPos(handle, 0, 0, 0, 60, 30, winapi::SWP_NOMOVE | winapi::SWP_HIDEWINDOW), 1);
  EXPECT_FALSE(window->IsShown());
  EXPECT_EQ(desktop_->Window(handle)->bounds, (vcl::TRect{500, 400, 560, 430}));

  // Windows that are not the program's, the desktop, and windows that take no such request.
  EXPECT_EQ(winapi::SetWindowPos(0xDEAD, 0, 0, 0, 0, 0, winapi::SWP_SHOWWINDOW), 0);
  EXPECT_EQ(winapi::SetWindowPos(winapi::GetDesktopWindow(), 0, 0, 0, 0, 0, winapi::SWP_SHOWWINDOW), 0);
  EXPECT_EQ(winapi::SetWindowPos(form_->WindowId(), 0, 0, 0, 0, 0, winapi::SWP_NOSIZE), 0);
}

}  // namespace
}  // namespace baudora::uitest
