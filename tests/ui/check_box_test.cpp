// The check box: the tick follows clicks and Space, and the mouse still reaches its handlers.
#include "vcl/controls/check_box.h"

#include <gtest/gtest.h>

#include "simple_controls_fixture.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::MouseButton;
using platform::headless::Rgb;

class CheckBoxTest : public SimpleControls {
 protected:
  void SetUp() override {
    SimpleControls::SetUp();
    form_->SetColor(clWhite);
    box_ = Add<TCheckBox>(form_, 10, 14, 57, 17);
    box_->SetCaption("CKDIV8");
    box_->Font()->SetColor(clGray);
    box_->OnClick = [this](TObject*) { ++clicks_; };
    box_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++downs_; };
    box_->OnMouseMove = [this](TObject*, TShiftState shift, int, int) {
      ++moves_;
      lastMoveShift_ = shift;
    };
    ShowForm();
  }
  // The middle of the tick's lowest column: black when ticked, white when not.
  Rgb TickPixel() const { return PixelOf(box_, 5, (box_->Height() - 13) / 2 + 8); }

  TCheckBox* box_ = nullptr;
  int clicks_ = 0;
  int downs_ = 0;
  int moves_ = 0;
  TShiftState lastMoveShift_;
};

TEST_F(CheckBoxTest, ClickTogglesAndStillReportsTheMouse) {
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(TickPixel(), RgbOfColor(clWhite));

  desktop_->MouseMove(ScreenOf(box_, 5, 8));
  Pump();
  EXPECT_EQ(moves_, 1);

  ClickAt(box_, 5, 8);
  EXPECT_TRUE(box_->Checked());
  EXPECT_EQ(box_->State(), TCheckBoxState::cbChecked);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(downs_, 1);
  EXPECT_TRUE(box_->Focused());
  EXPECT_EQ(TickPixel(), RgbOfColor(clBlack));
  Screenshot("simple_check_box_ticked");

  // A click on the caption counts too.
  ClickAt(box_, 40, 8);
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(downs_, 2);

  // Dragging by the box: the press and the moves with the left button reach the handlers, and
  // a release away from the box changes nothing.
  desktop_->MouseDown(ScreenOf(box_, 5, 8), MouseButton::Left);
  desktop_->MouseMove(ScreenOf(box_, 60, 60));
  desktop_->MouseUp(ScreenOf(box_, 60, 60), MouseButton::Left);
  Pump();
  EXPECT_EQ(downs_, 3);
  EXPECT_TRUE(lastMoveShift_ == TShiftState{TShiftStateItem::ssLeft});
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);

  // Right button: no toggle.
  ClickAt(box_, 5, 8, MouseButton::Right);
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(downs_, 4);
}

TEST_F(CheckBoxTest, SpaceTogglesTheFocusedBox) {
  box_->SetFocus();
  PressKey(platform::kKeySpace, " ");
  EXPECT_TRUE(box_->Checked());
  EXPECT_EQ(clicks_, 1);
  PressKey(platform::kKeySpace, " ");
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);
  // Other keys do nothing.
  PressKey(platform::kKeyReturn);
  PressKey('A', "a");
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);
}

TEST_F(CheckBoxTest, ProgramChangesRaiseOnClickExceptWhileLoading) {
  box_->SetChecked(true);
  EXPECT_EQ(clicks_, 1);
  box_->SetChecked(true);
  EXPECT_EQ(clicks_, 1);
  form_->BeginLoading();
  box_->SetChecked(false);
  form_->EndLoading();
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 1);
}

}  // namespace
