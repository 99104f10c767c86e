// The group box: its frame with and without a caption, and the focus passing over it to its
// children.
#include "vcl/controls/group_box.h"

#include <gtest/gtest.h>

#include "runtime/codepage.h"
#include "simple_controls_fixture.h"
#include "vcl/controls/check_box.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::headless::Rgb;

TEST_F(SimpleControls, GroupBoxFrameWithAndWithoutCaption) {
  auto* plain = Add<TGroupBox>(form_, 10, 10, 120, 60);
  plain->SetColor(clYellow);
  auto* titled = Add<TGroupBox>(form_, 140, 10, 160, 60);
  titled->SetColor(clYellow);
  titled->SetCaption(Utf8ToAnsi(" Режим UART "));
  titled->Font()->SetColor(clRed);
  ShowForm();

  const Rgb shadow = RgbOfColor(clBtnShadow), light = RgbOfColor(clBtnHighlight), yellow = RgbOfColor(clYellow);
  EXPECT_EQ(PixelOf(plain, 0, 0), shadow);
  EXPECT_EQ(PixelOf(plain, 1, 1), light);
  EXPECT_EQ(PixelOf(plain, 118, 58), shadow);
  EXPECT_EQ(PixelOf(plain, 119, 59), light);
  EXPECT_EQ(PixelOf(plain, 60, 30), yellow);

  // With a caption the frame starts at half the caption's height, broken where the caption sits.
  const int top = titled->FontRef().Metrics().height / 2 - 1;
  EXPECT_EQ(PixelOf(titled, 0, top - 1), yellow);
  EXPECT_EQ(PixelOf(titled, 0, top), shadow);
  EXPECT_EQ(PixelOf(titled, 4, top), shadow);
  const int captionRight = 8 + TextWidthIn(titled->FontRef(), titled->Caption());
  for (int x = 8; x < captionRight; ++x) EXPECT_NE(PixelOf(titled, x, top), shadow) << "at " << x;
  EXPECT_EQ(PixelOf(titled, captionRight + 1, top), shadow);
}

TEST_F(SimpleControls, GroupBoxIsNoTabStopButItsChildrenAre) {
  auto* group = Add<TGroupBox>(form_, 10, 10, 200, 80);
  group->SetTabOrder(0);
  auto* inside = Add<TCheckBox>(group, 10, 14, 80, 17);
  auto* outside = Add<TCheckBox>(form_, 10, 100, 80, 17);
  outside->SetTabOrder(1);
  int groupDowns = 0;
  group->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++groupDowns; };
  ShowForm();

  PressKey(platform::kKeyTab);
  EXPECT_EQ(form_->ActiveControl(), inside);
  PressKey(platform::kKeyTab);
  EXPECT_EQ(form_->ActiveControl(), outside);
  PressKey(platform::kKeyTab);
  EXPECT_EQ(form_->ActiveControl(), inside);

  // A press on the frame reports the mouse but takes no focus.
  ClickAt(group, 150, 60);
  EXPECT_EQ(groupDowns, 1);
  EXPECT_EQ(form_->ActiveControl(), inside);
}

}  // namespace
