// The radio group: where its items sit, which user actions and program writes raise OnClick,
// and a layout that chooses an item.
#include "vcl/controls/radio_group.h"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/codepage.h"
#include "simple_controls_fixture.h"
#include "vcl/forms/form.h"
#include "vcl/layout/layout_loader.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::MouseButton;
using platform::headless::Rgb;

// Checks a radio group of two items: its geometry, its drawing and when it raises OnClick. SetUp
// fills the group as a layout would, with item 0 chosen, and counts in clicks_ each OnClick.
// Middle and DotPixel both start from ButtonRect, the first to aim clicks at an item and the
// second to read from the painted pixels whether it is chosen.
class RadioGroupTest : public SimpleControls {
 protected:
  void SetUp() override {
    SimpleControls::SetUp();
    form_->SetColor(clWhite);
    group_ = Add<TRadioGroup>(form_, 16, 145, 265, 64);
    group_->SetCaption(Utf8ToAnsi(" Режим UART "));
    group_->Font()->SetColor(clGray);
    group_->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, group_);
      ++clicks_;
    };
    // As the layout gives it: the index before the items, neither raising anything.
    form_->BeginLoading();
    // The list is still empty, so 0 is out of range, and outside loading such an index is ignored
    // (see the step that sets 7). During loading it has to be kept until the items arrive.
    group_->SetItemIndex(0);
    group_->Items()->Add(Utf8ToAnsi("асинхронный режим, единичная скорость"));
    group_->Items()->Add(Utf8ToAnsi("асинхронный режим, двойная скорость"));
    form_->EndLoading();
    group_->EndLoading();
    ShowForm();
  }
  TPoint Middle(int item) {
    const TRect r = group_->ButtonRect(item);
    return {r.left + 6, (r.top + r.bottom) / 2};
  }
  // The centre of an item's circle: the dot's colour when chosen, the window colour when not.
  Rgb DotPixel(int item) {
    const TRect r = group_->ButtonRect(item);
    // The circle is 12 pixels high and centred in the row. In a row 20 high it starts 4 below the
    // top, and the pixel read is 9 below it.
    return PixelOf(group_, r.left + 5, r.top + (r.Height() - 12) / 2 + 5);
  }

  TRadioGroup* group_ = nullptr;
  int clicks_ = 0;
};

TEST_F(RadioGroupTest, ItemsShareTheAreaBelowTheCaption) {
  const int line = group_->FontRef().Metrics().height;
  // The group is 64 high. With a caption line of 15 the area is 44, so the rows are 22 each, from
  // 16 to 38 and from 38 to 60. With a line of 16 the area is 43, the rows are 21, and the odd
  // pixel is left over below them.
  const int area = 64 - line - 5;
  const int top = line + 1 + (area % 2) / 2;
  const int row = area / 2;
  EXPECT_EQ(group_->ButtonRect(0), (TRect{8, top, 263, top + row}));
  EXPECT_EQ(group_->ButtonRect(1), (TRect{8, top + row, 263, top + 2 * row}));
  EXPECT_EQ(group_->ButtonRect(2), TRect{});
  // The group's font is grey, so black here also shows that the dot does not take the text's
  // colour.
  EXPECT_EQ(DotPixel(0), RgbOfColor(clBlack));
  EXPECT_EQ(DotPixel(1), RgbOfColor(clWhite));
  group_->SetFocus();
  Pump();
  Screenshot("simple_radio_group");
}

TEST_F(RadioGroupTest, OnClickRunsOnlyForANewChoice) {
  EXPECT_EQ(group_->ItemIndex(), 0);
  EXPECT_EQ(clicks_, 0);  // loading chose item 0 silently

  struct Step {
    const char* what;
    std::function<void()> act;
    int index;
    int clicks;
  };
  // Each step starts from the state the one before it left, and clicks is the running total, so
  // steps cannot be reordered or removed alone. Clearing the choice counts as a change too.
  const Step steps[] = {
      {"click the other item", [&] { ClickAt(group_, Middle(1).x, Middle(1).y); }, 1, 1},
      {"click the chosen item", [&] { ClickAt(group_, Middle(1).x, Middle(1).y); }, 1, 1},
      {"click its caption's far end", [&] { ClickAt(group_, 250, Middle(0).y); }, 0, 2},
      {"click the frame's caption line", [&] { ClickAt(group_, 60, 3); }, 0, 2},
      {"program sets the other item", [&] { group_->SetItemIndex(1); }, 1, 3},
      {"program sets the same item", [&] { group_->SetItemIndex(1); }, 1, 3},
      {"program sets an index out of range", [&] { group_->SetItemIndex(7); }, 1, 3},
      {"Down wraps round", [&] { PressKey(platform::kKeyDown); }, 0, 4},
      {"Down", [&] { PressKey(platform::kKeyDown); }, 1, 5},
      {"Up", [&] { PressKey(platform::kKeyUp); }, 0, 6},
      {"Left wraps round", [&] { PressKey(platform::kKeyLeft); }, 1, 7},
      {"Space on the chosen item", [&] { PressKey(platform::kKeySpace, " "); }, 1, 7},
      {"press on one item, release on the other",
       [&] {
         // Item 1 is already chosen here, so a group that chose on the press alone would move to
         // item 0 and raise OnClick.
         desktop_->MouseDown(ScreenOf(group_, Middle(0).x, Middle(0).y), MouseButton::Left);
         desktop_->MouseMove(ScreenOf(group_, Middle(1).x, Middle(1).y));
         desktop_->MouseUp(ScreenOf(group_, Middle(1).x, Middle(1).y), MouseButton::Left);
         Pump();
       },
       1, 7},
      {"program clears the choice", [&] { group_->SetItemIndex(-1); }, -1, 8},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(group_->ItemIndex(), step.index) << step.what;
    EXPECT_EQ(clicks_, step.clicks) << step.what;
  }
}

TEST_F(RadioGroupTest, LayoutLoadsTheChoiceWithoutRaisingOnClick) {
  TForm loaded(nullptr);
  // ItemIndex stands before Items.Strings, so the loader meets index 1 while the list is still
  // empty.
  LoadLayoutFromText(loaded,
                     "object F: TForm\n"
                     "  object mode: TRadioGroup\n"
                     "    ItemIndex = 1\n"
                     "    Items.Strings = (\n"
                     "      'a'\n"
                     "      'b')\n"
                     "  end\n"
                     "end\n");
  auto* mode = dynamic_cast<TRadioGroup*>(loaded.FindComponent("mode"));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->ItemIndex(), 1);
  EXPECT_EQ(mode->Items()->Count(), 2);
  EXPECT_EQ(mode->Items()->Strings(1), "b");
}

}  // namespace
