// The calculation driven through the real controls: typing, pasting, choosing from the list,
// ticking CKDIV8 and switching the mode, as a user does it.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture.h"

namespace baudora::uitest {
namespace {

// The clock and the rate are kept as text because they are typed into the boxes as they stand,
// which lets a row hold a value such as "-19200" without any conversion on the way.
struct Inputs {
  const char* fosc;
  bool ckdiv;
  bool doubleSpeed;
  const char* rate;
};

// Builds the name of a generated test, and GoogleTest accepts only letters, digits and underscores
// there, so a leading minus is spelled out. A 4000000 clock without CKDIV8, at normal speed and
// rate "-19200", gives "fosc4000000_normal_minus19200". Two rows of one table with equal inputs
// would get the same name, which GoogleTest refuses.
std::string CaseName(const Inputs& in) {
  std::string rate = in.rate;
  if (rate[0] == '-') rate = "minus" + rate.substr(1);
  return std::string("fosc") + in.fosc + (in.ckdiv ? "_ckdiv8" : "") + (in.doubleSpeed ? "_double_" : "_normal_") +
         rate;
}

class MainWindowCalcTest : public MainWindowFixture {
 public:
  // Sets the inputs in the order that leaves the rate for last: CKDIV8 runs nothing by itself,
  // and retyping the rate makes sure that the last run sees every input.
  void Enter(const Inputs& in) {
    SetTicked(in.ckdiv);
    ChooseMode(in.doubleSpeed ? 1 : 0);
    // A clock already in the box is not retyped. A clock outside 1 to 100000000 would be clamped
    // once the focus moves on, so rows that use this helper have to stay inside that range.
    if (Form().fosc->Text() != in.fosc) TypeInto(*Form().fosc, in.fosc);
    TypeRate(in.rate);
  }
};

// --- A change of the clock, the rate or the mode: UBRR from the rate ------------------------------

struct WorkedRate {
  Inputs in;
  const char* ubrr;
  const char* result;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes of the row. It has to stay in the namespace of the type it prints.
void PrintTo(const WorkedRate& c, std::ostream* os) { *os << CaseName(c.in); }

class WorkedRateTest : public MainWindowCalcTest, public ::testing::WithParamInterface<WorkedRate> {};

TEST_P(WorkedRateTest, UbrrAndResultFollowTheInputs) {
  Enter(GetParam().in);
  EXPECT_EQ(Form().ubrr->Text(), GetParam().ubrr);
  // The form holds the plus-minus sign as the single byte 0xB1, while the tables here are written
  // with the sign itself, so the expected text is converted before the comparison.
  EXPECT_EQ(Form().baud->Text(), Cp1251(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Table, WorkedRateTest,
                         ::testing::Values(WorkedRate{{"4000000", false, false, "19200"}, "12", "19230.8±0.16%"},
                                           WorkedRate{{"4000000", false, true, "19200"}, "25", "19230.8±0.16%"},
                                           WorkedRate{{"4000000", true, false, "19200"}, "1", "15625.0±18.62%"},
                                           WorkedRate{{"4000000", true, true, "19200"}, "2", "20833.3±8.51%"},
                                           WorkedRate{{"16000000", false, false, "115200"}, "7", "125000.0±8.51%"},
                                           WorkedRate{{"16000000", false, true, "115200"}, "16", "117647.1±2.12%"},
                                           WorkedRate{{"16000000", false, false, "9600"}, "103", "9615.4±0.16%"},
                                           WorkedRate{{"1843200", false, false, "9600"}, "11", "9600.0±0.00%"},
                                           WorkedRate{{"7372800", false, false, "115200"}, "3", "115200.0±0.00%"},
                                           WorkedRate{{"10000000", false, false, "19200"}, "31", "19531.3±1.73%"},
                                           WorkedRate{{"1000000", true, false, "9600"}, "1", "3906.3±59.31%"},
                                           WorkedRate{{"4000000", false, false, "250000"}, "1", "125000.0±50.00%"},
                                           WorkedRate{{"11059200", true, false, "256000"}, "1", "43200.0±83.13%"},
                                           WorkedRate{{"20292268", false, false, "230400"}, "4", "253653.4±10.09%"},
                                           WorkedRate{{"100000000", false, false, "1"}, "1000000", "6.2±525.00%"},
                                           WorkedRate{{"196", false, true, "9"}, "1", "12.3±36.11%"},
                                           WorkedRate{{"4000000", false, false, "-19200"}, "1", "125000.0±751.04%"}),
                         [](const auto& row) { return CaseName(row.param.in); });

// --- A change of UBRR alone -----------------------------------------------------------------------

struct WorkedUbrr {
  Inputs in;
  const char* typedUbrr;
  const char* result;
};

void PrintTo(const WorkedUbrr& c, std::ostream* os) { *os << CaseName(c.in) << " ubrr " << c.typedUbrr; }

class WorkedUbrrTest : public MainWindowCalcTest, public ::testing::WithParamInterface<WorkedUbrr> {};

// Enter leaves a UBRR computed from the rate, which the typed one then replaces. The text is
// checked as well as the result, since a run that recomputed UBRR from the rate would overwrite
// what was typed.
TEST_P(WorkedUbrrTest, ResultFollowsTheTypedUbrrWhileTheBoxHasTheFocus) {
  Enter(GetParam().in);
  TypeInto(*Form().ubrr, GetParam().typedUbrr);
  EXPECT_EQ(Form().ubrr->Text(), GetParam().typedUbrr);
  EXPECT_EQ(Form().baud->Text(), Cp1251(GetParam().result));
}

// Typed values are used unclamped: 0 gives 16000000 / 16 / 1 = 1000000.0, although a UBRR computed
// from the rate never goes below 1. The typed value is part of the test name because two rows
// share the same inputs and would otherwise collide.
INSTANTIATE_TEST_SUITE_P(Table, WorkedUbrrTest,
                         ::testing::Values(WorkedUbrr{{"16000000", false, false, "115200"}, "8", "111111.1±3.55%"},
                                           WorkedUbrr{{"16000000", false, false, "115200"}, "0", "1000000.0±768.06%"},
                                           WorkedUbrr{{"16000000", false, true, "115200"}, "16", "117647.1±2.12%"},
                                           WorkedUbrr{{"4000000", false, false, "19200"}, "1000000", "0.2±100.00%"}),
                         [](const auto& row) { return CaseName(row.param.in) + "_ubrr" + row.param.typedUbrr; });

// --- The nested run of ubrrChange -----------------------------------------------------------------

enum class Change { ChooseRate9600, SwitchToDoubleSpeed, PasteSameRateInHex, PasteUbrr };

// The expected counts cover one change made on the freshly set up form, which starts with clock
// 4000000, rate 19200, normal speed and UBRR 12.
struct NestedCase {
  Change change;
  int baud1Runs;
  int ubrrRuns;
  int ubrrRunsInsideBaud1;
  const char* ubrr;
  const char* result;
};

// The text ends up as a test name, so it must be a valid identifier part and differ for each
// change. Without a default label, a compiler that checks enum switches can point out an
// enumerator that has no name yet.
const char* ChangeName(Change change) {
  switch (change) {
    case Change::ChooseRate9600:
      return "ChooseRate9600";
    case Change::SwitchToDoubleSpeed:
      return "SwitchToDoubleSpeed";
    case Change::PasteSameRateInHex:
      return "PasteSameRateInHex";
    case Change::PasteUbrr:
      return "PasteUbrr";
  }
  return "";
}

void PrintTo(const NestedCase& c, std::ostream* os) { *os << ChangeName(c.change); }

class NestedChangeTest : public MainWindowCalcTest, public ::testing::WithParamInterface<NestedCase> {
 protected:
  // Wraps the handlers the layout attached, keeping the originals, to see who runs inside whom.
  void SetUp() override {
    // The base class has to run first, because the form and its attached handlers must exist
    // before they can be wrapped. Handler runs during that setup come before the wrapping and are
    // not counted.
    MainWindowCalcTest::SetUp();
    vcl::TNotifyEvent baud1Change = Form().baud1->OnChange;
    vcl::TNotifyEvent ubrrChange = Form().ubrr->OnChange;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the counts are never judged
    // when there was no handler to wrap.
    ASSERT_TRUE(baud1Change && ubrrChange);
    // The original is captured by value, because the assignment replaces the property it was read
    // from. Raising depth_ around the call is what lets the other wrapper tell a nested run from
    // one of its own.
    Form().baud1->OnChange = [this, baud1Change](vcl::TObject* sender) {
      ++baud1Runs_;
      ++depth_;
      baud1Change(sender);
      --depth_;
    };
    Form().ubrr->OnChange = [this, ubrrChange](vcl::TObject* sender) {
      ++ubrrRuns_;
      // A depth above zero means that baud1's handler is still on the call stack, so this run was
      // caused by its write to the UBRR box and not by the user.
      if (depth_ > 0) ++ubrrRunsInsideBaud1_;
      ubrrChange(sender);
    };
    // The result box has no handler of its own: count how often its text really changes.
    Form().baud->OnChange = [this](vcl::TObject*) { ++resultWrites_; };
  }

  int baud1Runs_ = 0;
  int ubrrRuns_ = 0;
  int ubrrRunsInsideBaud1_ = 0;
  int depth_ = 0;
  int resultWrites_ = 0;
};

TEST_P(NestedChangeTest, Baud1ChangeRunsUbrrChangeInsideItOnlyWhenUbrrChanges) {
  const NestedCase& c = GetParam();
  switch (c.change) {
    case Change::ChooseRate9600:
      ChooseFromList(*Form().baud1, "9600");
      break;
    case Change::SwitchToDoubleSpeed:
      ChooseMode(1);
      break;
    case Change::PasteSameRateInHex:
      // $4B00 is 19200 in Pascal's hexadecimal notation (4 * 4096 + 11 * 256), so the text of the
      // rate changes and its handler runs, but the computed UBRR does not change.
      PasteInto(*Form().baud1, "$4B00");
      break;
    case Change::PasteUbrr:
      PasteInto(*Form().ubrr, "25");
      break;
  }
  EXPECT_EQ(baud1Runs_, c.baud1Runs);
  EXPECT_EQ(ubrrRuns_, c.ubrrRuns);
  EXPECT_EQ(ubrrRunsInsideBaud1_, c.ubrrRunsInsideBaud1);
  // The nested run shows the result; the outer run's write of the same text changes nothing.
  EXPECT_EQ(resultWrites_, 1);
  EXPECT_EQ(Form().ubrr->Text(), c.ubrr);
  EXPECT_EQ(Form().baud->Text(), Cp1251(c.result));
}

// Switching the mode counts as a run of baud1's handler, since the mode change recomputes through
// it. The hexadecimal row still expects one result write, because the form starts with 19230.7 and
// the computed text is 19230.8. A pasted UBRR leaves the rate at 19200, so 250000 / 26 = 9615.4 is
// measured against that and is 49.92% off.
INSTANTIATE_TEST_SUITE_P(Runs, NestedChangeTest,
                         ::testing::Values(NestedCase{Change::ChooseRate9600, 1, 1, 1, "25", "9615.4±0.16%"},
                                           NestedCase{Change::SwitchToDoubleSpeed, 1, 1, 1, "25", "19230.8±0.16%"},
                                           // UBRR stays 12: no nested run, the outer run writes.
                                           NestedCase{Change::PasteSameRateInHex, 1, 0, 0, "12", "19230.8±0.16%"},
                                           NestedCase{Change::PasteUbrr, 0, 1, 0, "25", "9615.4±49.92%"}),
                         [](const auto& row) { return std::string(ChangeName(row.param.change)); });

// --- Clamping when a numeric box loses the focus --------------------------------------------------

struct ClampCase {
  // A pointer to member lets one test body serve both numeric boxes. It is bound to the form only
  // inside the test, since no form exists when the table is built.
  vcl::TTracked<vcl::TSpinEdit> TForm1::*box;
  const char* typed;
  const char* resultWhileTyped;
  const char* textAfterLeaving;
  const char* resultAfterLeaving;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << (c.box == &TForm1::ubrr ? "ubrr " : "fosc ") << c.typed; }

class ClampOnLeavingTest : public MainWindowCalcTest, public ::testing::WithParamInterface<ClampCase> {};

// Two runs are checked: one for the value as typed, and one caused by the clamped text that
// replaces it when the focus goes.
TEST_P(ClampOnLeavingTest, TypedValueCountsUntilTheFocusLeavesThenTheClampedOne) {
  const ClampCase& c = GetParam();
  vcl::TSpinEdit& box = *(Form().*c.box);
  TypeInto(box, c.typed);
  EXPECT_EQ(box.Text(), c.typed);
  EXPECT_EQ(Form().baud->Text(), Cp1251(c.resultWhileTyped));

  LeaveBox();
  EXPECT_FALSE(box.Focused());
  EXPECT_EQ(box.Text(), c.textAfterLeaving);
  EXPECT_EQ(Form().baud->Text(), Cp1251(c.resultAfterLeaving));
}

// For the clock 200000000, UBRR is 650 and the rate 12500000 / 651 = 19201.2; clamped to 100000000
// it is 324 and 6250000 / 325 = 19230.8. With clock 0 both results read 0.0, as a clock of 1 gives
// only 1 / 32, so in that row the box text alone shows the clamping.
INSTANTIATE_TEST_SUITE_P(
    Table, ClampOnLeavingTest,
    ::testing::Values(ClampCase{&TForm1::ubrr, "2000000", "0.1±100.00%", "1000000", "0.2±100.00%"},
                      ClampCase{&TForm1::ubrr, "0", "250000.0±1202.08%", "1", "125000.0±551.04%"},
                      ClampCase{&TForm1::fosc, "200000000", "19201.2±0.01%", "100000000", "19230.8±0.16%"},
                      ClampCase{&TForm1::fosc, "0", "0.0±100.00%", "1", "0.0±100.00%"}),
    [](const auto& row) { return std::string(row.param.box == &TForm1::ubrr ? "ubrr_" : "fosc_") + row.param.typed; });

// --- Completion of the rate while typing ----------------------------------------------------------

struct CompletionCase {
  // The selection covers the part that completion added: it starts after the typed characters and
  // runs to the end of the text. For "11" completed to "115200" that is start 2 and length 4. An
  // item index of -1 means that no preset is chosen.
  const char* typed;
  const char* text;
  int selStart;
  int selLength;
  int itemIndex;
  const char* ubrr;
  const char* result;
};

void PrintTo(const CompletionCase& c, std::ostream* os) { *os << "typed " << c.typed; }

class CompletionTest : public MainWindowCalcTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, TypingCompletesToTheFirstPresetAndComputesForIt) {
  const CompletionCase& c = GetParam();
  TypeInto(*Form().baud1, c.typed);
  EXPECT_EQ(Form().baud1->Text(), c.text);
  EXPECT_EQ(Form().baud1->SelStart(), c.selStart);
  EXPECT_EQ(Form().baud1->SelLength(), c.selLength);
  EXPECT_EQ(Form().baud1->ItemIndex(), c.itemIndex);
  EXPECT_EQ(Form().ubrr->Text(), c.ubrr);
  EXPECT_EQ(Form().baud->Text(), Cp1251(c.result));
}

// "1" begins several presets, 19200 and 115200 among them, and the earliest in the list wins,
// which is 1200 at index 1. UBRR belongs to the completed rate and not to the typed digits: 250000
// / 1200 - 1 is cut to 207.
INSTANTIATE_TEST_SUITE_P(Table, CompletionTest,
                         ::testing::Values(CompletionCase{"1", "1200", 1, 3, 1, "207", "1201.9±0.16%"},
                                           CompletionCase{"11", "115200", 2, 4, 8, "1", "125000.0±8.51%"},
                                           CompletionCase{"46", "460800", 2, 4, 11, "1", "125000.0±72.87%"},
                                           // Begins no preset: stays as typed.
                                           CompletionCase{"7", "7", 1, 0, -1, "35713", "7.0±0.00%"}),
                         [](const auto& row) { return std::string("typed_") + row.param.typed; });

// --- Typing inside the rate ----------------------------------------------------------------------

// A key typed before the end of the rate goes in at the caret and keeps the text after it; the box
// completes only when the caret ends up at the end of the text.
struct EditInsideCase {
  const char* name;
  const char* pasted;
  std::vector<std::pair<int, unsigned>> keys;  // moves the caret after the paste
  const char* typed;
  const char* text;
  const char* selected;
  const char* ubrr;
  const char* result;
};

void PrintTo(const EditInsideCase& c, std::ostream* os) { *os << c.name; }

class EditInsideTest : public MainWindowCalcTest, public ::testing::WithParamInterface<EditInsideCase> {};

// The starting rate is pasted so that it arrives whole, and the keys then place the caret or a
// selection before the tested character is typed. Checking the selected text shows whether
// completion took place: it is empty when the box left the text alone.
TEST_P(EditInsideTest, TypedKeyGoesInAtTheCaretAndTheCalculationRunsForTheWholeText) {
  const EditInsideCase& c = GetParam();
  PasteInto(*Form().baud1, c.pasted);
  for (const auto& [key, modifiers] : c.keys) PressKey(key, modifiers);
  Desktop().TypeText(c.typed);
  Pump();
  EXPECT_EQ(Form().baud1->Text(), c.text);
  EXPECT_EQ(Form().baud1->SelText(), c.selected);
  EXPECT_EQ(Form().ubrr->Text(), c.ubrr);
  EXPECT_EQ(Form().baud->Text(), Cp1251(c.result));
}

// In the row over an inner selection, the caret moves behind the 1 of "12345" and Shift+Right
// selects the 2, so typing 1 gives "11345" with the caret at position 2. In the last row "600" is
// selected and replaced, which leaves "92" with the caret at its end; that completes to 921600
// with "1600" selected.
INSTANTIATE_TEST_SUITE_P(
    Table, EditInsideTest,
    ::testing::Values(
        EditInsideCase{"after_the_first_digit",
                       "19200",
                       {{platform::kKeyHome, 0}, {platform::kKeyRight, 0}},
                       "1",
                       "119200",
                       "",
                       "1",
                       "125000.0±4.87%"},
        EditInsideCase{"at_the_start", "9600", {{platform::kKeyHome, 0}}, "1", "19600", "", "11", "20833.3±6.29%"},
        // "11" begins 115200, but the caret is not at the end.
        EditInsideCase{"over_a_selection_inside",
                       "12345",
                       {{platform::kKeyHome, 0}, {platform::kKeyRight, 0}, {platform::kKeyRight, platform::kShift}},
                       "1",
                       "11345",
                       "",
                       "21",
                       "11363.6±0.16%"},
        // A selection that reaches the end leaves the caret there: that completes.
        EditInsideCase{"over_a_selection_to_the_end",
                       "9600",
                       {{platform::kKeyHome, 0}, {platform::kKeyRight, 0}, {platform::kKeyEnd, platform::kShift}},
                       "2",
                       "921600",
                       "1600",
                       "1",
                       "125000.0±86.44%"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Keys the numeric boxes refuse ----------------------------------------------------------------

struct RejectedKey {
  vcl::TTracked<vcl::TSpinEdit> TForm1::*box;
  const char* key;
  const char* name;
};

void PrintTo(const RejectedKey& c, std::ostream* os) { *os << c.name; }

class RejectedKeyTest : public MainWindowCalcTest, public ::testing::WithParamInterface<RejectedKey> {};

TEST_P(RejectedKeyTest, BeepsAndChangesNothing) {
  const RejectedKey& c = GetParam();
  vcl::TSpinEdit& box = *(Form().*c.box);
  const std::string before = box.Text();
  // With the whole text selected, a key that got through would replace all of it, so even a single
  // accepted character shows up in the comparison with the earlier text.
  FocusAndSelectAll(box);
  // The count is taken just before the key, so beeps from setting up the test do not matter and
  // exactly one more is expected.
  const int beeps = Desktop().BeepCount();
  Desktop().TypeText(c.key);
  Pump();
  EXPECT_EQ(Desktop().BeepCount(), beeps + 1);
  EXPECT_EQ(box.Text(), before);
  EXPECT_EQ(Form().fosc->Text(), "4000000");
  EXPECT_EQ(Form().ubrr->Text(), "12");
  // The starting text ends in .7, whereas a run for the same inputs writes 19230.8, so this also
  // shows that nothing was recomputed. The literal is split because a hexadecimal escape takes in
  // every hex digit that follows, and the 0 of "0.16%" would become part of \xB1.
  EXPECT_EQ(Form().baud->Text(),
            "19230.7\xB1"
            "0.16%");
  EXPECT_EQ(SamplesPerBit, 0) << "a handler ran";
}

// The Cyrillic letter is two bytes in UTF-8 but one key press, so it too must beep only once.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedKeyTest,
    ::testing::Values(RejectedKey{&TForm1::fosc, "a", "fosc_letter"}, RejectedKey{&TForm1::fosc, "Z", "fosc_capital"},
                      RejectedKey{&TForm1::fosc, ",", "fosc_comma"}, RejectedKey{&TForm1::fosc, " ", "fosc_space"},
                      RejectedKey{&TForm1::fosc, "\r", "fosc_enter"}, RejectedKey{&TForm1::ubrr, "x", "ubrr_letter"},
                      RejectedKey{&TForm1::ubrr, "*", "ubrr_star"},
                      RejectedKey{&TForm1::ubrr, "\xD0\xB6", "ubrr_cyrillic"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Failed runs leave both boxes as they were ----------------------------------------------------

struct FailingText {
  bool intoUbrr;  // else into baud1
  const char* text;
  const char* name;
};

void PrintTo(const FailingText& c, std::ostream* os) { *os << c.name; }

class FailedRunTest : public MainWindowCalcTest, public ::testing::WithParamInterface<FailingText> {};

// Rate 9600 is chosen first so that the boxes hold computed values, 25 and 9615.4, that differ
// from the starting ones. A failed run that reset or clamped something would then be visible.
TEST_P(FailedRunTest, LeavesUbrrAndTheResultUnchangedAndTheNextRunComputes) {
  const FailingText& c = GetParam();
  ChooseFromList(*Form().baud1, "9600");
  ASSERT_EQ(Form().ubrr->Text(), "25");
  ASSERT_EQ(Form().baud->Text(), Cp1251("9615.4±0.16%"));

  // The cast gives both branches the common base type, which the conditional operator needs
  // because the two boxes are of different control types.
  vcl::TCustomEdit& box = c.intoUbrr ? static_cast<vcl::TCustomEdit&>(*Form().ubrr) : *Form().baud1;
  if (*c.text) {
    PasteInto(box, c.text);
  } else {
    // An empty text has no characters to paste, so that row empties the box instead.
    ClearBox(box);
  }
  EXPECT_EQ(box.Text(), c.text);
  // In the UBRR row the box itself holds the pasted "-1", which a failed run does not put back, so
  // only the result can be compared there.
  if (!c.intoUbrr) {
    EXPECT_EQ(Form().ubrr->Text(), "25");
  }
  EXPECT_EQ(Form().baud->Text(), Cp1251("9615.4±0.16%"));

  // Choosing a valid rate afterwards shows that the failure left nothing behind that blocks the
  // next calculation, even with "-1" still in the UBRR box.
  ChooseFromList(*Form().baud1, "19200");
  EXPECT_EQ(Form().ubrr->Text(), "12");
  EXPECT_EQ(Form().baud->Text(), Cp1251("19230.8±0.16%"));
}

// A rate of 0 and a UBRR of -1 are integers, but each makes a divisor zero: 16 * rate in one case
// and UBRR + 1 in the other. 2147483648 is one more than a signed 32-bit integer can hold. A
// negative rate is not listed, because it computes and ends at UBRR 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedRunTest,
    ::testing::Values(FailingText{false, "", "rate_empty"}, FailingText{false, "abc", "rate_letters"},
                      FailingText{false, "19200 ", "rate_trailing_space"},
                      FailingText{false, "192.00", "rate_decimal_point"}, FailingText{false, "0", "rate_zero"},
                      FailingText{false, "2147483648", "rate_above_int32"}, FailingText{true, "-1", "ubrr_minus_one"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Clock texts that are no integer --------------------------------------------------------------

TEST_F(MainWindowCalcTest, ClockThatIsNoIntegerReadsAsOneHertzAndStaysWhenTheBoxIsLeft) {
  // Both texts run on the same form, so each pass has to end with a valid clock again. The second
  // pass starts from 16000000, where rate 9600 gives UBRR 103, so the 1 expected below can only
  // come from emptying the box.
  for (const char* text : {"16000000.", ""}) {
    SCOPED_TRACE(::testing::Message() << "fosc \"" << text << "\"");
    ChooseFromList(*Form().baud1, "9600");
    if (*text) {
      TypeInto(*Form().fosc, text);
    } else {
      ClearBox(*Form().fosc);
    }
    EXPECT_EQ(Form().fosc->Text(), text);
    // With a clock of 1 the computed UBRR falls below zero and is raised to 1; the rate is then 1
    // / 32, about 0.03, which shows as 0.0.
    EXPECT_EQ(Form().ubrr->Text(), "1");
    EXPECT_EQ(Form().baud->Text(), Cp1251("0.0±100.00%"));

    LeaveBox();
    // Clamping on leaving applies to integers only: "0" becomes "1", but these texts stay and go
    // on counting as 1.
    EXPECT_EQ(Form().fosc->Text(), text) << "leaving the box changed a text that is no integer";
    EXPECT_EQ(Form().ubrr->Text(), "1");
    EXPECT_EQ(Form().baud->Text(), Cp1251("0.0±100.00%"));

    TypeInto(*Form().fosc, "16000000");
    ChooseFromList(*Form().baud1, "19200");
    // 16000000 / (16 * 19200) - 1 is 51.08, cut to 51, so the typed clock counts in full again.
    EXPECT_EQ(Form().ubrr->Text(), "51");
    EXPECT_EQ(Form().baud->Text(), Cp1251("19230.8±0.16%"));
  }
}

TEST_F(MainWindowCalcTest, TickingCkdivAloneRunsNothingAndCountsAtTheNextChange) {
  // The unchanged 19230.7 below is the starting text, which a calculation would have replaced with
  // 19230.8.
  SetTicked(true);
  EXPECT_EQ(Form().ubrr->Text(), "12");
  EXPECT_EQ(Form().baud->Text(),
            "19230.7\xB1"
            "0.16%");
  EXPECT_EQ(SamplesPerBit, 0) << "a handler ran";

  ChooseMode(1);
  // Both changes count in this one run: 4000000 / 8 / (8 * 19200) - 1 is 2.26, cut to 2. Without
  // the tick, double speed would give 25.
  EXPECT_EQ(Form().ubrr->Text(), "2");
  EXPECT_EQ(Form().baud->Text(), Cp1251("20833.3±8.51%"));
}

// The borderless result box has room for the usual results whole, also with the caret at the end.
TEST_F(MainWindowCalcTest, ResultBoxShowsATypicalResultWhole) {
  // Going through another clock and back makes the handlers run, so the box shows the computed
  // 19230.8 and not the starting 19230.7.
  TypeInto(*Form().fosc, "4000001");
  TypeInto(*Form().fosc, "4000000");
  ASSERT_EQ(Form().baud->Text(), Cp1251("19230.8±0.16%"));
  FocusAndSelectAll(*Form().baud);
  const vcl::TEditText& view = Form().baud->Editor();
  EXPECT_EQ(view.FirstVisible(), 0);
  // LastVisible is compared with the length, so it counts as the position after the last visible
  // character. In the form's encoding the plus-minus sign is one byte, so size() equals the number
  // of characters, here 13.
  EXPECT_EQ(view.LastVisible(), static_cast<int>(Form().baud->Text().size()));
}

}  // namespace
}  // namespace baudora::uitest
