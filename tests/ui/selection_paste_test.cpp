// The desktop's selection (X11's PRIMARY): what the user selects in a box is offered to other
// programs as it is selected and withdrawn when it goes, and a middle click pastes the
// selection at the pointer.
#include <string>

#include "edit_controls_fixture.h"

namespace uitest {
namespace {

using platform::MouseButton;

class SelectionPaste : public EditControls {
 protected:
  std::string Offered() { return desktop_->Clipboard().SelectedText(); }
  // Drags across the box's text from one caret index to another.
  void Drag(vcl::TCustomEdit& box, int from, int to) {
    const int y = box.Height() / 2;
    desktop_->MouseMove(box.ClientToScreen({XOfIndex(box, from), y}));
    desktop_->MouseDown(box.ClientToScreen({XOfIndex(box, from), y}), MouseButton::Left);
    desktop_->MouseMove(box.ClientToScreen({XOfIndex(box, to), y}));
    Pump();
  }
  void Release(vcl::TCustomEdit& box, int at) {
    desktop_->MouseUp(box.ClientToScreen({XOfIndex(box, at), box.Height() / 2}), MouseButton::Left);
    Pump();
    Pause();
  }
};

TEST_F(SelectionPaste, WhatTheUserSelectsIsOfferedAsItChangesAndWithdrawnWhenItGoes) {
  edit->SetText("1600000");
  other->SetText("9600");
  // The focus arriving selects the whole text; that is not the user's selection.
  Click(*edit, {XOfIndex(*edit, 2), edit->Height() / 2});
  Key(platform::kKeyTab);
  ASSERT_TRUE(other->Focused());
  EXPECT_EQ(other->SelText(), "9600");
  EXPECT_EQ(Offered(), "");
  EXPECT_EQ(desktop_->Clipboard().SelectedTextChanges(), 0);

  // A drag offers the text under it at every step.
  Drag(*edit, 0, 2);
  EXPECT_EQ(Offered(), "16");
  desktop_->MouseMove(edit->ClientToScreen({XOfIndex(*edit, 4), edit->Height() / 2}));
  Pump();
  EXPECT_EQ(Offered(), "1600");
  Release(*edit, 4);
  EXPECT_EQ(Offered(), "1600");

  // Keys that select, Ctrl+A and the menu's "Выделить все" offer too.
  Key(platform::kKeyEnd);
  EXPECT_EQ(Offered(), "") << "a click or a move that leaves nothing selected withdraws the offer";
  Key(platform::kKeyLeft, platform::kShift);
  Key(platform::kKeyLeft, platform::kShift);
  EXPECT_EQ(Offered(), "00");
  Key('A', platform::kCtrl);
  EXPECT_EQ(Offered(), "1600000");
  Type("5");
  EXPECT_EQ(Offered(), "") << "typing over the selection ends it";

  // Another box's selection takes the offer over; the first box losing its own selection then
  // leaves it alone.
  Key('A', platform::kCtrl);
  Drag(*other, 1, 3);
  Release(*other, 3);
  EXPECT_EQ(Offered(), "60");
  Click(*edit, {XOfIndex(*edit, 1), edit->Height() / 2});
  EXPECT_FALSE(edit->Editor().HasSelection());
  EXPECT_EQ(Offered(), "60");

  // A read-only box offers its selection like any other: that is how a result is pasted
  // elsewhere.
  result->SetReadOnly(true);
  Click(*result, {5, result->Height() / 2});
  Key('A', platform::kCtrl);
  EXPECT_EQ(Offered(), "19230.7±0.16%");
}

TEST_F(SelectionPaste, AMiddleClickPastesTheSelectionAtThePointer) {
  const auto withNul = [](std::string before, std::string_view after) { return (before += '\0') += after; };
  const struct {
    const char* name;
    std::string selection;
    std::string expected;  // the box held "9600", clicked between "96" and "00"
  } cases[] = {
      {"plain", "15", "961500"},
      {"up to a line break", "12\n34", "961200"},
      {"up to a NUL", withNul("7", "8"), "96700"},
      {"nothing selected anywhere", "", "9600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetText("9600");
    changes_.clear();
    desktop_->Clipboard().SetSelectedText(c.selection);
    Click(*edit, {XOfIndex(*edit, 2), edit->Height() / 2}, MouseButton::Middle);
    EXPECT_EQ(edit->Text(), c.expected);
    EXPECT_EQ(Changes(edit), c.expected == "9600" ? 0 : 1);
    // The caret ends after what came in.
    EXPECT_EQ(edit->SelStart(), c.expected == "9600" ? edit->SelStart() : 2 + static_cast<int>(c.expected.size()) - 4);
  }

  // A read-only box takes nothing.
  result->SetReadOnly(true);
  desktop_->Clipboard().SetSelectedText("1");
  const vcl::AnsiString shown = result->Text();
  Click(*result, {XOfIndex(*result, 2), result->Height() / 2}, MouseButton::Middle);
  EXPECT_EQ(result->Text(), shown);

  // The box's own selection pastes where the pointer is, as a copy.
  edit->SetText("9600");
  Drag(*edit, 0, 2);
  Release(*edit, 2);
  ASSERT_EQ(Offered(), "96");
  Click(*edit, {XOfIndex(*edit, 4), edit->Height() / 2}, MouseButton::Middle);
  EXPECT_EQ(edit->Text(), "960096");
}

}  // namespace
}  // namespace uitest
