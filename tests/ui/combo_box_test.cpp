// The combo box: completion while typing, choosing from its list with the mouse and the keys,
// and where the list opens.
#include "vcl/controls/combo_box.h"

#include <gtest/gtest.h>

#include "edit_controls_fixture.h"
#include "vcl/controls/combo_list.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::MouseButton;
using platform::headless::HeadlessBackend;

TEST_F(EditControls, TypingCompletesFromTheFirstItemThatBeginsWithTheText) {
  struct Case {
    const char* typed;
    const char* text;
    const char* selected;
    int itemIndex;
  };
  const std::vector<Case> cases = {{"1", "1200", "200", 1},      {"11", "115200", "5200", 8}, {"9", "9600", "600", 4},
                                   {"3", "38400", "8400", 6},    {"7", "7", "", -1},          {"600", "600", "", 0},
                                   {"92", "921600", "1600", 12}, {"19", "19200", "200", 5}};
  for (const Case& c : cases) {
    FocusEmpty(*combo);
    Type(c.typed);
    EXPECT_EQ(combo->Text(), c.text) << "typed " << c.typed;
    EXPECT_EQ(combo->SelText(), c.selected) << "typed " << c.typed;
    EXPECT_EQ(combo->ItemIndex(), c.itemIndex) << "typed " << c.typed;
    // The handler ran once a keystroke and saw the completed text.
    ASSERT_FALSE(Log(combo).texts.empty()) << "typed " << c.typed;
    EXPECT_EQ(Log(combo).texts.back(), c.text) << "typed " << c.typed;
  }
}

// A key typed before the end of the text goes in at the caret and keeps the text after it; only
// a caret that ends up at the end of the text completes.
TEST_F(EditControls, TypingBeforeTheEndKeepsTheRestAndOnlyTheEndCompletes) {
  struct Case {
    const char* text;
    int selStart;
    int selLength;
    const char* typed;
    const char* after;
    const char* selected;
    int itemIndex;
  };
  const std::vector<Case> cases = {{"19200", 1, 0, "1", "119200", "", -1},
                                   {"9600", 0, 0, "1", "19600", "", -1},
                                   {"12345", 1, 1, "1", "11345", "", -1},
                                   // Equal to an item, which is then the chosen one, but not completed.
                                   {"1900", 2, 0, "2", "19200", "", 5},
                                   // The selection reaches the end, and so does the caret.
                                   {"9600", 1, 3, "2", "921600", "1600", 12}};
  combo->SetFocus();
  for (const Case& c : cases) {
    combo->SetText(c.text);
    combo->SetSelection(c.selStart, c.selLength);
    changes_.clear();
    Type(c.typed);
    EXPECT_EQ(combo->Text(), c.after) << c.text;
    EXPECT_EQ(combo->SelText(), c.selected) << c.text;
    EXPECT_EQ(combo->ItemIndex(), c.itemIndex) << c.text;
    EXPECT_EQ(Log(combo).texts, std::vector<AnsiString>{c.after}) << c.text;
  }
}

// Typing over the tail of the text that an unselected item shows completes to that item: the
// text stays, but the choice is new, and so is a change; the same choice again is none.
TEST_F(EditControls, CompletingToANewItemWithTheSameTextIsAChange) {
  combo->SetFocus();
  ASSERT_EQ(combo->ItemIndex(), -1);
  Key(platform::kKeyHome);
  Key(platform::kKeyRight);
  Key(platform::kKeyEnd, platform::kShift);
  ASSERT_EQ(combo->SelText(), "9200");
  Type("9");
  EXPECT_EQ(combo->Text(), "19200");
  EXPECT_EQ(combo->ItemIndex(), 5);
  EXPECT_EQ(Log(combo).texts, std::vector<AnsiString>{"19200"});
  Key(platform::kKeyHome);
  Key(platform::kKeyRight);
  Key(platform::kKeyEnd, platform::kShift);
  Type("9");
  EXPECT_EQ(Changes(combo), 1);
}

TEST_F(EditControls, DeletingTheCompletedTailDoesNotCompleteAgain) {
  FocusEmpty(*combo);
  Type("1");
  EXPECT_EQ(Log(combo).texts, std::vector<AnsiString>{"1200"});
  Key(platform::kKeyBack);
  EXPECT_EQ(combo->Text(), "1");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(Log(combo).texts, (std::vector<AnsiString>{"1200", "1"}));
  Type("1");
  EXPECT_EQ(combo->Text(), "115200");
}

TEST_F(EditControls, ClickingAnItemInTheListChoosesItOnce) {
  const TRect button = combo->ButtonRect();
  Click(*combo, {(button.left + button.right) / 2, 10});
  ASSERT_TRUE(combo->DroppedDown());
  TComboList& list = *combo->List();
  EXPECT_EQ(list.Rows(), 8);
  EXPECT_TRUE(list.HasScrollBar());
  // Below the box, as wide as it; the text's item is highlighted though none is selected.
  EXPECT_EQ(list.ScreenRect().top, combo->ClientToScreen({0, combo->Height()}).y);
  EXPECT_EQ(list.ScreenRect().Width(), combo->Width());
  EXPECT_EQ(list.Highlighted(), 5);
  WriteScreenshot("edit_controls_list_open.png");

  // Scrolled so that the highlighted item shows: the rows from 19200 on.
  EXPECT_EQ(list.TopIndex(), 5);
  EXPECT_TRUE(list.ItemRect(2).Empty());
  const TRect row = list.ItemRect(8);
  const TPoint at{list.ScreenRect().left + row.left + 10, list.ScreenRect().top + row.top + 3};
  desktop_->MouseMove(at);
  Pump();
  EXPECT_EQ(list.Highlighted(), 8);  // follows the pointer
  desktop_->Click(at);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "115200");
  EXPECT_EQ(combo->ItemIndex(), 8);
  EXPECT_EQ(combo->SelText(), "115200");
  EXPECT_EQ(Log(combo).texts, std::vector<AnsiString>{"115200"});

  // The same item again changes nothing.
  Pause();
  Click(*combo, {(button.left + button.right) / 2, 10});
  ASSERT_TRUE(combo->DroppedDown());
  desktop_->Click({list.ScreenRect().left + row.left + 10, list.ScreenRect().top + list.ItemRect(8).top + 3});
  Pump();
  EXPECT_EQ(Changes(combo), 1);
}

// At load the text is an item's but no item is selected: choosing that item is a new choice.
TEST_F(EditControls, ChoosingTheItemThatTheTextAlreadyShowsIsStillAChange) {
  ASSERT_EQ(combo->ItemIndex(), -1);
  const TRect button = combo->ButtonRect();
  Click(*combo, {(button.left + button.right) / 2, 10});
  ASSERT_TRUE(combo->DroppedDown());
  TComboList& list = *combo->List();
  const TRect row = list.ItemRect(5);
  desktop_->Click({list.ScreenRect().left + row.left + 10, list.ScreenRect().top + row.top + 3});
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 5);
  EXPECT_EQ(Log(combo).texts, std::vector<AnsiString>{"19200"});
}

TEST_F(EditControls, TheListScrollsAndClosesWithoutAChoice) {
  combo->SetFocus();
  Key(platform::kKeyF4);
  ASSERT_TRUE(combo->DroppedDown());
  TComboList& list = *combo->List();
  const TRect surface = list.ScreenRect();
  EXPECT_EQ(list.TopIndex(), 5);
  desktop_->Wheel({surface.left + 5, surface.top + 5}, 1);
  Pump();
  EXPECT_EQ(list.TopIndex(), 2);
  desktop_->Wheel({surface.left + 5, surface.top + 5}, -1);
  Pump();
  EXPECT_EQ(list.TopIndex(), 5);
  EXPECT_FALSE(list.ItemRect(12).Empty());
  // The scroll bar: an arrow steps a row, the thumb drags, and neither chooses anything.
  auto atSurface = [&](TPoint p) { return TPoint{surface.left + p.x, surface.top + p.y}; };
  const TRect bar = list.ScrollBarRect();
  desktop_->Click(atSurface({(bar.left + bar.right) / 2, bar.top + 4}));
  Pump();
  EXPECT_EQ(list.TopIndex(), 4);
  const TRect thumb = list.ThumbRect();
  const TPoint grip = atSurface({(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
  desktop_->MouseMove(grip);
  desktop_->MouseDown(grip, MouseButton::Left);
  desktop_->MouseMove({grip.x, grip.y - 200});
  desktop_->MouseUp({grip.x, grip.y - 200}, MouseButton::Left);
  Pump();
  EXPECT_EQ(list.TopIndex(), 0);
  EXPECT_TRUE(combo->DroppedDown());
  Key(platform::kKeyEscape);
  EXPECT_FALSE(combo->DroppedDown());

  Key(platform::kKeyDown, platform::kAlt);
  ASSERT_TRUE(combo->DroppedDown());
  // A press outside the list closes it and reaches nothing else.
  Click(*other, {5, 5});
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(Changes(combo), 0);
  EXPECT_EQ(combo->Text(), "19200");
}

TEST_F(EditControls, KeysChooseFromTheOpenListAndStepTheClosedBox) {
  combo->SetFocus();
  // No item is selected, but the text is one: Down goes on from it.
  Key(platform::kKeyDown);
  EXPECT_EQ(combo->Text(), "38400");
  EXPECT_EQ(combo->ItemIndex(), 6);
  Key(platform::kKeyUp);
  Key(platform::kKeyUp);
  EXPECT_EQ(combo->Text(), "9600");
  EXPECT_EQ(Log(combo).texts, (std::vector<AnsiString>{"38400", "19200", "9600"}));

  Key(platform::kKeyF4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->List()->Highlighted(), 4);
  Key(platform::kKeyDown);
  Key(platform::kKeyDown);
  EXPECT_EQ(combo->Text(), "9600");  // moving in the open list chooses nothing yet
  Key(platform::kKeyReturn);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "38400");
  EXPECT_EQ(Changes(combo), 4);

  // Alt with Up or Down opens and closes the list instead of stepping; closing so chooses nothing.
  for (int key : {platform::kKeyUp, platform::kKeyDown}) {
    Key(key, platform::kAlt);
    EXPECT_TRUE(combo->DroppedDown());
    Key(platform::kKeyDown);
    Key(key, platform::kAlt);
    EXPECT_FALSE(combo->DroppedDown());
  }
  EXPECT_EQ(combo->Text(), "38400");
  EXPECT_EQ(Changes(combo), 4);
  EXPECT_EQ(desktop_->BeepCount(), 0);
}

TEST_F(EditControls, TheListOpensAboveTheBoxWhenTheScreenEndsBelow) {
  const TRect screen = platform::Current().PrimaryScreen();
  form_->SetBounds(100, screen.bottom - 140, 240, 130);
  Pump();
  combo->SetFocus();
  Key(platform::kKeyF4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->List()->ScreenRect().bottom, combo->ClientToScreen({0, 0}).y);
}

}  // namespace
