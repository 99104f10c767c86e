// The spin edit: how it reads and clamps its integer, the keys it takes, and its held buttons.
#include "vcl/controls/spin_edit.h"

#include <gtest/gtest.h>

#include "edit_controls_fixture.h"
#include "runtime/sysutils.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::MouseButton;
using platform::headless::HeadlessBackend;

// The wanted values show the reading rule: leading spaces, a sign and the hexadecimal prefixes $
// and 0x are taken, while a trailing space, a fraction, a lone sign or no text at all reads as 1.
// $FFFFFFFF fills all 32 bits and comes out as -1, but decimal 2147483648 is one past the largest
// signed value and reads as 1. 0 and 2000000 come back as typed although writing them would clamp.
TEST_F(EditControls, SpinEditReadsItsTextWithTheIntegerRuleAndNeverClamps) {
  const std::vector<std::pair<AnsiString, std::int32_t>> cases = {
      {"", 1},      {"0", 0},     {"-5", -5},        {"2000000", 2000000}, {"1.5", 1},
      {"$FF", 255}, {"  12", 12}, {"12 ", 1},        {"abc", 1},           {"-", 1},
      {"+7", 7},    {"0x10", 16}, {"$FFFFFFFF", -1}, {"2147483648", 1}};
  for (const auto& [text, value] : cases) {
    spin->SetText(text);
    EXPECT_EQ(spin->Value(), value) << "text '" << text << "'";
  }
}

// The control starts with the range 1 to 1000000, so 0 and -3 are written as 1 and 2000000 as
// 1000000.
TEST_F(EditControls, SpinEditClampsWhatIsWrittenUnlessTheRangeIsEmpty) {
  const std::vector<std::pair<std::int32_t, AnsiString>> cases = {
      {0, "1"}, {2000000, "1000000"}, {500, "500"}, {-3, "1"}, {1000000, "1000000"}};
  for (const auto& [value, text] : cases) {
    spin->SetValue(value);
    EXPECT_EQ(spin->Text(), text) << "value " << value;
  }
  // Equal limits mean no range at all, not a range holding the single value 0: -7 then goes in
  // unchanged.
  spin->SetMinValue(0);
  spin->SetMaxValue(0);
  spin->SetValue(-7);
  EXPECT_EQ(spin->Text(), "-7");
}

// Only text that reads as an integer is corrected on leaving. "1.5" and the empty text stay as
// typed, even though Value() reports 1 for both.
TEST_F(EditControls, LeavingTheSpinEditClampsAnIntegerOutsideTheRangeOnly) {
  struct Case {
    const char* typed;
    const char* after;
    int changesOnLeaving;
  };
  const std::vector<Case> cases = {{"2000000", "1000000", 1}, {"0", "1", 1},     {"-4", "1", 1},
                                   {"1.5", "1.5", 0},         {"500", "500", 0}, {"", "", 0}};
  for (const Case& c : cases) {
    FocusEmpty(*spin);
    Type(c.typed);
    // Typing raises change events of its own, so the count is taken after it and the difference
    // holds just what leaving the control adds.
    const int typedChanges = Changes(spin);
    Key(platform::kKeyTab);
    EXPECT_FALSE(spin->Focused());
    EXPECT_EQ(spin->Text(), c.after) << "typed '" << c.typed << "'";
    EXPECT_EQ(Changes(spin) - typedChanges, c.changesOnLeaving) << "typed '" << c.typed << "'";
  }
}

TEST_F(EditControls, SpinEditDropsOtherKeysWithABeep) {
  FocusEmpty(*spin);
  // The filter looks at single characters, not at the number they form, so a meaningless "1+-." is
  // accepted whole.
  Type("1+-.");
  EXPECT_EQ(spin->Text(), "1+-.");
  const int beeps = desktop_->BeepCount();
  const int changes = Changes(spin);
  // Four refused characters and the Return key make the five beeps expected below. The comma is
  // refused here because the point is the separator.
  Type("aZ ,");
  Key(platform::kKeyReturn);
  EXPECT_EQ(spin->Text(), "1+-.");
  EXPECT_EQ(Changes(spin), changes);
  EXPECT_EQ(desktop_->BeepCount(), beeps + 5);
  // Backspace is a control character and passes; a changed separator is accepted in its place.
  Key(platform::kKeyBack);
  EXPECT_EQ(spin->Text(), "1+-");
  SetDecimalSeparator(',');
  // With the comma as separator the comma is added and the point is dropped, which gives "1+-,".
  Type(",.");
  SetDecimalSeparator('.');
  EXPECT_EQ(spin->Text(), "1+-,");
}

// A step reads the text, adds or subtracts one, then clamps. "abc" reads as 1 and steps up to 2,
// and 5000000 steps down to 4999999, which is clamped to 1000000.
TEST_F(EditControls, UpAndDownStepTheValueWithinTheRange) {
  struct Case {
    const char* text;
    int key;
    unsigned modifiers;
    const char* after;
  };
  const std::vector<Case> cases = {{"12", platform::kKeyUp, 0, "13"},
                                   {"12", platform::kKeyDown, 0, "11"},
                                   {"999999", platform::kKeyUp, 0, "1000000"},
                                   {"1000000", platform::kKeyUp, 0, "1000000"},
                                   {"1", platform::kKeyDown, 0, "1"},
                                   {"abc", platform::kKeyUp, 0, "2"},
                                   {"0", platform::kKeyUp, 0, "1"},
                                   {"5000000", platform::kKeyDown, 0, "1000000"},
                                   // Held keys change nothing: the arrows still step.
                                   {"12", platform::kKeyUp, platform::kAlt, "13"},
                                   {"12", platform::kKeyDown, platform::kAlt, "11"},
                                   {"12", platform::kKeyUp, platform::kCtrl | platform::kShift, "13"}};
  Click(*spin, {5, 10});
  for (const Case& c : cases) {
    spin->SetText(c.text);
    Key(c.key, c.modifiers);
    EXPECT_EQ(spin->Text(), c.after) << c.text << " modifiers " << c.modifiers;
    // The whole text ends up selected even when the step changed nothing, as with Up at 1000000.
    EXPECT_EQ(spin->SelText(), spin->Text()) << c.text << " modifiers " << c.modifiers;
  }
}

TEST_F(EditControls, AHeldSpinButtonRepeatsUntilReleasedAndLeavesNoTimer) {
  const TRect up = spin->UpButtonRect();
  const TPoint at = spin->ClientToScreen({(up.left + up.right) / 2, (up.top + up.bottom) / 2});
  desktop_->MouseMove(at);
  desktop_->MouseDown(at, MouseButton::Left);
  Pump();
  EXPECT_EQ(spin->Text(), "13");
  // Advance counts microseconds. The press steps at once from 12 to 13, the first repeat comes
  // after 400 ms, and 399 ms is still too early.
  desktop_->Advance(399'000);
  Pump();
  EXPECT_EQ(spin->Text(), "13");
  desktop_->Advance(1'000);
  Pump();
  EXPECT_EQ(spin->Text(), "14");
  // After the first repeat the interval drops to 100 ms, so three rounds give 15, 16 and 17.
  for (int i = 0; i < 3; ++i) {
    desktop_->Advance(100'000);
    Pump();
  }
  EXPECT_EQ(spin->Text(), "17");
  desktop_->MouseUp(at, MouseButton::Left);
  Pump();
  desktop_->Advance(2'000'000);
  Pump();
  EXPECT_EQ(spin->Text(), "17");
  // One change for the press, one for the first repeat and three for the later ones.
  EXPECT_EQ(Changes(spin), 5);

  const TRect down = spin->DownButtonRect();
  Click(*spin, {(down.left + down.right) / 2, (down.top + down.bottom) / 2});
  EXPECT_EQ(spin->Text(), "16");
}

}  // namespace
