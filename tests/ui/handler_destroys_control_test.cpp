// Handlers that destroy the control reporting the event: the library must not touch the control
// (or pass it on) once the handler has returned. Run under the address sanitizer to see the faults.
#include <gtest/gtest.h>

#include <memory>

#include "plain_form_fixture.h"
#include "vcl/controls/check_box.h"
#include "vcl/controls/label.h"
#include "vcl/controls/radio_group.h"
#include "vcl/forms/application.h"

namespace {

using namespace vcl;
using platform::MouseButton;

using HandlerDestroysControl = uitest::PlainFormFixture;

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
