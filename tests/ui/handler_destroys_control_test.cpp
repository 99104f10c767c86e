// Handlers that destroy the control reporting the event: the library must not touch the control
// (or pass it on) once the handler has returned. Run under the address sanitizer to see the faults.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/application.h"
#include "vcl/check_box.h"
#include "vcl/label.h"
#include "vcl/radio_group.h"

namespace {

using namespace vcl;
using platform::MouseButton;
using platform::headless::HeadlessBackend;

class HandlerDestroysControl : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &platform::headless::Install();
    application_ = std::make_unique<TApplication>(nullptr);
    form_ = new TForm(application_.get());
    form_->SetBounds(100, 100, 240, 160);
    form_->SetShowHint(true);
    form_->Show();
    Pump();
  }

  void TearDown() override {
    application_.reset();
    platform::Uninstall();
  }

  template <class T>
  T* Make(int left, int top, int width, int height) {
    auto* control = new T(form_);
    control->SetParent(form_);
    control->SetBounds(left, top, width, height);
    return control;
  }

  void Pump() { application_->ProcessMessages(); }

  HeadlessBackend* desktop_ = nullptr;
  std::unique_ptr<TApplication> application_;
  TForm* form_ = nullptr;
};

// The form offers the control under the pointer to the hint machinery after the move handler.
TEST_F(HandlerDestroysControl, MouseMoveHandlerThatDestroysTheControlUnderThePointer) {
  auto* label = Make<TLabel>(10, 10, 80, 20);
  label->SetAutoSize(false);
  label->SetHint("hint");
  int moves = 0;
  label->OnMouseMove = [&](TObject* sender, TShiftState, int, int) {
    ++moves;
    delete static_cast<TControl*>(sender);
  };
  desktop_->MouseMove(label->ClientToScreen({5, 5}));
  Pump();
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(form_->ControlCount(), 0);
  // No hint is due for a control that is gone.
  desktop_->Advance(5'000'000);
  Pump();
  EXPECT_TRUE(application_->CurrentHintWindow() == nullptr || !application_->CurrentHintWindow()->IsShown());
}

TEST_F(HandlerDestroysControl, KeyDownHandlerOfACheckBox) {
  auto* box = Make<TCheckBox>(10, 10, 80, 17);
  box->SetFocus();
  int keys = 0;
  box->OnKeyDown = [&](TObject* sender, int&, TShiftState) {
    ++keys;
    delete static_cast<TControl*>(sender);
  };
  desktop_->KeyDown(platform::kKeySpace, " ");
  desktop_->KeyUp(platform::kKeySpace);
  Pump();
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(form_->ControlCount(), 0);
  EXPECT_EQ(form_->ActiveControl(), nullptr);
}

TEST_F(HandlerDestroysControl, MouseDownHandlerOfARadioGroup) {
  auto* group = Make<TRadioGroup>(10, 10, 150, 60);
  group->Items()->Add("one");
  group->Items()->Add("two");
  int presses = 0;
  group->OnMouseDown = [&](TObject* sender, TMouseButton, TShiftState, int, int) {
    ++presses;
    delete static_cast<TControl*>(sender);
  };
  const TRect item = group->ButtonRect(1);
  desktop_->Click(group->ClientToScreen({item.left + 4, (item.top + item.bottom) / 2}));
  Pump();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(form_->ControlCount(), 0);
}

}  // namespace
