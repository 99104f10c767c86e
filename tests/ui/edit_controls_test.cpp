// The text boxes on the headless backend: a small form built in code with two edits, a
// borderless result edit, a spin edit and a combo box with the program's rate presets, driven
// by injected keys and pointer events.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "runtime/codepage.h"
#include "runtime/sysutils.h"
#include "vcl/controls/combo_box.h"
#include "vcl/controls/combo_list.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/spin_edit.h"
#include "vcl/controls/standard_classes.h"
#include "vcl/forms/application.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"
#include "vcl/layout/layout_loader.h"

namespace {

using namespace vcl;
using platform::MouseButton;
using platform::headless::HeadlessBackend;

// The tests name items by their place in this list: "600" is 0, "9600" is 4, "19200" is 5,
// "115200" is 8 and "921600" is 12. Order also decides completion, as "1" finds "1200" at 1 before
// "19200" at 5, so a preset added in the middle or moved breaks many expectations.
const std::vector<AnsiString> kPresets = {"600",   "1200",   "2400",   "4800",   "9600",   "19200", "38400",
                                          "57600", "115200", "230400", "256000", "460800", "921600"};

// What one box's OnChange saw: the text at each call.
struct ChangeLog {
  std::vector<AnsiString> texts;
  int Count() const { return static_cast<int>(texts.size()); }
};

// Each test gets a fresh desktop, application and form. The helpers inject input at the desktop
// and then pump messages, so a check after a helper sees the finished effect. Tests that need a
// button held down or a double click go to desktop_ directly and pump by themselves.
class EditControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend is installed before the application and the form are made on it, and TearDown
    // undoes this in reverse order.
    desktop_ = &platform::headless::Install();
    application_ = std::make_unique<TApplication>(nullptr);
    form_ = new TForm(application_.get());
    form_->SetBounds(100, 100, 240, 190);
    form_->SetColor(clBtnFace);

    edit = Make<TEdit>(10, 10, 121, 21, 0);
    other = Make<TEdit>(10, 40, 121, 21, 1);
    spin = Make<TSpinEdit>(10, 70, 80, 22, 2);
    spin->SetMinValue(1);
    spin->SetMaxValue(1000000);
    // The range is set before the value because SetValue clamps to it; 12 lies within 1 to 1000000
    // and stays.
    spin->SetValue(12);
    combo = Make<TComboBox>(10, 100, 80, 21, 3);
    for (const AnsiString& preset : kPresets) combo->Items()->Add(preset);
    // Writing the text selects no item: ItemIndex stays -1 although "19200" is item 5. Several
    // tests start from exactly this state.
    combo->SetText("19200");
    result = Make<TEdit>(10, 135, 77, 15, 4);
    result->SetBorderStyle(TBorderStyle::bsNone);
    result->Font()->SetColor(clBlack);
    // The source text is UTF-8 while the boxes hold single-byte strings, so anything beyond ASCII
    // goes through Utf8ToAnsi, here and in the expectations.
    result->SetText(Utf8ToAnsi("19230.7±0.16%"));

    // Handlers go on last, as the layout loader attaches them after the values.
    for (TCustomEdit* box :
         {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(other), static_cast<TCustomEdit*>(spin),
          static_cast<TCustomEdit*>(combo), static_cast<TCustomEdit*>(result)}) {
      // The box is captured by value, since the loop variable ends with each round. The text is
      // read during the call, so the log shows what a handler would see at that moment and not the
      // final text.
      box->OnChange = [this, box](TObject* sender) {
        EXPECT_EQ(sender, box);
        changes_[box].texts.push_back(box->Text());
      };
    }
    form_->Show();
    Pump();
  }

  void TearDown() override {
    // Freeing the application frees the form it owns and the form's controls while the desktop
    // still exists. The raw pointers in the fixture dangle from here on.
    application_.reset();
    platform::Uninstall();
  }

  template <class T>
  T* Make(int left, int top, int width, int height, int tabOrder) {
    // The form is both owner and parent: as owner it deletes the control, as parent it shows it.
    // No test deletes a control itself.
    auto* control = new T(form_);
    control->SetParent(form_);
    control->SetBounds(left, top, width, height);
    control->SetTabOrder(tabOrder);
    return control;
  }

  void Pump() { application_->ProcessMessages(); }

  // Separate clicks must not count as a double click.
  void Pause() {
    // Moves the backend's clock one millisecond past the double-click time, so the test need not
    // really wait.
    desktop_->Advance(HeadlessBackend::kDoubleClickMicroseconds + 1000);
    Pump();
  }

  void Click(const TControl& control, TPoint client, MouseButton button = MouseButton::Left, unsigned modifiers = 0) {
    // The desktop takes screen coordinates, while the tests think in the control's own. The pause
    // after the click keeps two calls in a row on one spot from becoming a double click.
    desktop_->Click(control.ClientToScreen(client), button, modifiers);
    Pump();
    Pause();
  }

  void Key(int key, unsigned modifiers = 0) {
    desktop_->KeyDown(key, {}, modifiers);
    desktop_->KeyUp(key, modifiers);
    Pump();
  }

  void Type(const std::string& utf8) {
    // The whole string is injected before a single pump, yet the boxes still handle it one
    // character at a time: "hello" raises five changes.
    desktop_->TypeText(utf8);
    Pump();
  }

  // Gives the box the focus with a click into its text and empties it by program.
  void FocusEmpty(TCustomEdit& box) {
    // Emptied before the click, so that wherever the click lands the caret can only be at 0.
    box.SetText("");
    Click(box, {5, box.Height() / 2});
    ASSERT_TRUE(box.Focused());
    // Forgets the records of all boxes, not just this one, so the emptying above and whatever it
    // set off in other boxes are not counted by the test.
    changes_.clear();
  }

  // x in the box of the caret position `index`, with the view unscrolled.
  static int XOfIndex(const TCustomEdit& box, int index) {
    // The 3 holds only for a box with the sunken edge, so this does not fit the borderless result
    // box.
    int x = 3;  // the sunken edge and the margin
    // Adds the widths of the characters before the index: for 3 in "hello world" those of h, e and
    // l. The index must not exceed the length of the text, since nothing here checks it.
    for (int i = 0; i < index; ++i) x += box.Editor().CharWidth(box.Text()[static_cast<std::size_t>(i)]);
    return x;
  }

  // A box that never changed gets an empty entry here and counts 0. The lookup therefore fills the
  // map, so a test that checks changes_.empty() must do so before it calls this or Log.
  int Changes(TCustomEdit* box) { return changes_[box].Count(); }
  // The reference survives entries added for other boxes, as map nodes do not move, but not a
  // clear().
  const ChangeLog& Log(TCustomEdit* box) { return changes_[box]; }

  TPopupMenu* EditMenuOf(TCustomEdit& box) {
    // The editing menu is a component owned by the box, so it is found by its type among the
    // components; null means the box has none at that moment.
    for (int i = 0; i < box.ComponentCount(); ++i) {
      if (auto* menu = dynamic_cast<TPopupMenu*>(box.Components(i))) return menu;
    }
    return nullptr;
  }

  void WriteScreenshot(const std::string& name) {
    const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(desktop_->WriteScreenPng((folder / name).string()));
  }

  // Not owned: it points at the backend that Install returned and is valid until Uninstall.
  HeadlessBackend* desktop_ = nullptr;
  // The only owning pointer here; the form and the boxes below hang on it through their owners.
  std::unique_ptr<TApplication> application_;
  TForm* form_ = nullptr;
  TEdit* edit = nullptr;
  TEdit* other = nullptr;
  TSpinEdit* spin = nullptr;
  TComboBox* combo = nullptr;
  TEdit* result = nullptr;
  // Keyed by box. A box is missing until its first change or its first lookup through Changes or
  // Log.
  std::map<TCustomEdit*, ChangeLog> changes_;
};

// --- OnChange --------------------------------------------------------------------------------------

TEST_F(EditControls, ProgramWritesRaiseOnChangeAtOnceAndOnlyForANewText) {
  // The same text that SetUp wrote, so nothing changes and no handler runs.
  result->SetText(Utf8ToAnsi("19230.7±0.16%"));
  EXPECT_EQ(Changes(result), 0);
  result->SetText("125000.0");
  // Nothing is pumped between the write and this check, so a change that was only queued would
  // fail here.
  ASSERT_EQ(Changes(result), 1);  // before SetText returned
  EXPECT_EQ(Log(result).texts[0], "125000.0");

  spin->SetValue(12);
  EXPECT_EQ(Changes(spin), 0);
  spin->SetValue(7);
  EXPECT_EQ(Changes(spin), 1);
  EXPECT_EQ(Log(spin).texts.back(), "7");
}

TEST_F(EditControls, AHandlerSeesTheNewTextAndMayWriteAnotherBox) {
  // The calculation's pattern: a change of one box writes another, nested.
  spin->OnChange = [this](TObject*) { result->SetText("for " + spin->Text()); };
  // This also clears the record that emptying the spin edit made when its new handler wrote "for "
  // into the result box.
  FocusEmpty(*spin);
  Type("45");
  EXPECT_EQ(result->Text(), "for 45");
  // One nested write for each key: "for 4", then "for 45".
  EXPECT_EQ(Changes(result), 2);
}

TEST_F(EditControls, EveryKeystrokeThatChangesTheTextRaisesOneChange) {
  FocusEmpty(*edit);
  Type("hello");
  EXPECT_EQ(Log(edit).texts, (std::vector<AnsiString>{"h", "he", "hel", "hell", "hello"}));
  Key(platform::kKeyBack);
  Key(platform::kKeyHome);
  Key(platform::kKeyDelete);
  EXPECT_EQ(edit->Text(), "ell");
  // Five letters, Backspace to "hell" and Delete at the start to "ell" make seven; Home adds none.
  EXPECT_EQ(Changes(edit), 7);
  // Moving the caret and deleting at the end change nothing, nor does typing or pasting over a
  // selection the characters it holds.
  Key(platform::kKeyEnd);
  Key(platform::kKeyDelete);
  // Selects the last "l", so that the typed and later the pasted "l" replace it with itself.
  Key(platform::kKeyLeft, platform::kShift);
  Type("l");
  Key(platform::kKeyLeft, platform::kShift);
  desktop_->Clipboard().SetText("l");
  Key('V', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "ell");
  EXPECT_EQ(Changes(edit), 7);
}

TEST_F(EditControls, NothingIsRaisedWhileTheFormLoads) {
  form_->BeginLoading();
  edit->SetText("loaded");
  spin->SetValue(4000000);  // out of range, and the range may come later in a layout
  combo->SetText("9600");
  // An index set during loading does not take hold: ItemIndex is still -1 after EndLoading.
  combo->SetItemIndex(4);
  form_->EndLoading();
  // The handlers have been attached since SetUp, so silence here comes from the loading state
  // alone. The map itself is checked, and no lookup may come before it, since that would add an
  // entry.
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(spin->Text(), "4000000");
  EXPECT_EQ(combo->ItemIndex(), -1);
}

// A form whose layout wires the boxes' OnChange to one published handler.
class TEditLayoutForm : public TForm {
  VCL_CLASS_INFO
 public:
  explicit TEditLayoutForm(TComponent* owner) : TForm(owner) {}
  // These three stay null until the loader finds an object of the same name in the layout and
  // fills them through the class info.
  TEdit* baud = nullptr;
  TSpinEdit* fosc = nullptr;
  TComboBox* baud1 = nullptr;
  int changes = 0;
  // One handler for all three boxes, so the count tells that some box changed but not which.
  void BoxChange(TObject*) { ++changes; }
};

// Ties the names used in the layout text to members: an object's name to a field, the value of
// OnChange to a method. The strings must match the layout letter for letter. The info is built
// once, on the first call, and shared by all later ones.
const TClassInfo& TEditLayoutForm::StaticClass() {
  static const TClassInfo info = TClassBuilder<TEditLayoutForm>("TEditLayoutForm", &TForm::StaticClass())
                                     .Field("baud", &TEditLayoutForm::baud)
                                     .Field("fosc", &TEditLayoutForm::fosc)
                                     .Field("baud1", &TEditLayoutForm::baud1)
                                     .Method("BoxChange", &TEditLayoutForm::BoxChange)
                                     .Build();
  return info;
}

TEST_F(EditControls, ALayoutSetsEveryPublishedPropertyAndRaisesNothing) {
  // Comes before the load, which has to create the boxes from the class names in the text.
  RegisterEditControls();
  auto* loaded = new TEditLayoutForm(application_.get());
  // The order of the lines is part of the test. Value comes before MaxValue and MinValue, so it
  // must not be clamped to a range that is not there yet. ItemIndex comes before Items and points
  // past the three of them. The character code 177 is the plus-minus sign in the boxes'
  // single-byte text.
  LoadLayoutFromText(*loaded, R"(
object EditLayoutForm: TEditLayoutForm
  object baud: TEdit
    Left = 90
    Top = 80
    Width = 77
    Height = 15
    BorderStyle = bsNone
    ReadOnly = False
    MaxLength = 0
    Text = '19230.7'#177'0.16%'
    OnChange = BoxChange
  end
  object fosc: TSpinEdit
    Value = 4000000
    MaxValue = 100000000
    MinValue = 1
    Increment = 1
    OnChange = BoxChange
  end
  object baud1: TComboBox
    Style = csDropDown
    DropDownCount = 8
    ItemIndex = 5
    Text = '19200'
    Items.Strings = (
      '600'
      '1200'
      '19200')
    OnChange = BoxChange
  end
end
)");
  EXPECT_EQ(loaded->changes, 0);
  ASSERT_NE(loaded->baud, nullptr);
  EXPECT_EQ(loaded->baud->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(loaded->baud->Text(), Utf8ToAnsi("19230.7±0.16%"));
  EXPECT_EQ(loaded->fosc->Value(), 4000000);
  EXPECT_EQ(loaded->fosc->MaxValue(), 100000000);
  EXPECT_EQ(loaded->baud1->Items()->Count(), 3);
  EXPECT_EQ(loaded->baud1->Text(), "19200");
  // Neither the index 5 from the layout nor the text, which equals the third item, selects
  // anything.
  EXPECT_EQ(loaded->baud1->ItemIndex(), -1);
  EXPECT_EQ(loaded->baud1->DropDownCount(), 8);
  // Wired: the next change runs the handler.
  loaded->fosc->SetValue(16000000);
  EXPECT_EQ(loaded->changes, 1);
}

// --- Spin edit --------------------------------------------------------------------------------------

TEST_F(EditControls, SpinEditReadsItsTextWithTheIntegerRuleAndNeverClamps) {
  // SetUp's range is 1 to 1000000, yet 0, -5 and 2000000 come back as they are. Text that is no
  // integer reads as 1: empty, "1.5", "abc", a lone "-", or a space after the digits, though
  // spaces before them are fine. Hexadecimal may use all 32 bits, so $FFFFFFFF is -1, while
  // 2147483648 is one more than the type holds and reads as 1.
  const std::vector<std::pair<AnsiString, std::int32_t>> cases = {
      {"", 1},      {"0", 0},     {"-5", -5},        {"2000000", 2000000}, {"1.5", 1},
      {"$FF", 255}, {"  12", 12}, {"12 ", 1},        {"abc", 1},           {"-", 1},
      {"+7", 7},    {"0x10", 16}, {"$FFFFFFFF", -1}, {"2147483648", 1}};
  for (const auto& [text, value] : cases) {
    spin->SetText(text);
    EXPECT_EQ(spin->Value(), value) << "text '" << text << "'";
  }
}

TEST_F(EditControls, SpinEditClampsWhatIsWrittenUnlessTheRangeIsEmpty) {
  // Writing clamps to the nearer end: 0 and -3 become 1, 2000000 becomes 1000000, and a value on
  // the limit stays.
  const std::vector<std::pair<std::int32_t, AnsiString>> cases = {
      {0, "1"}, {2000000, "1000000"}, {500, "500"}, {-3, "1"}, {1000000, "1000000"}};
  for (const auto& [value, text] : cases) {
    spin->SetValue(value);
    EXPECT_EQ(spin->Text(), text) << "value " << value;
  }
  // Equal limits switch clamping off, so -7 below is kept rather than raised to 0.
  spin->SetMinValue(0);
  spin->SetMaxValue(0);
  spin->SetValue(-7);
  EXPECT_EQ(spin->Text(), "-7");
}

TEST_F(EditControls, LeavingTheSpinEditClampsAnIntegerOutsideTheRangeOnly) {
  struct Case {
    const char* typed;
    const char* after;
    int changesOnLeaving;
  };
  // Only text that reads as an integer is corrected. "1.5" and the empty text stay as typed and
  // raise nothing, although Value reads both as 1.
  const std::vector<Case> cases = {{"2000000", "1000000", 1}, {"0", "1", 1},     {"-4", "1", 1},
                                   {"1.5", "1.5", 0},         {"500", "500", 0}, {"", "", 0}};
  for (const Case& c : cases) {
    FocusEmpty(*spin);
    Type(c.typed);
    // Taken before Tab, so the difference below is what leaving added: "2000000" makes seven
    // changes while typed and an eighth when it becomes "1000000".
    const int typedChanges = Changes(spin);
    Key(platform::kKeyTab);
    EXPECT_FALSE(spin->Focused());
    EXPECT_EQ(spin->Text(), c.after) << "typed '" << c.typed << "'";
    EXPECT_EQ(Changes(spin) - typedChanges, c.changesOnLeaving) << "typed '" << c.typed << "'";
  }
}

TEST_F(EditControls, SpinEditDropsOtherKeysWithABeep) {
  FocusEmpty(*spin);
  // The filter looks at single keys and not at the whole text, so this passes although it is no
  // number.
  Type("1+-.");
  EXPECT_EQ(spin->Text(), "1+-.");
  const int beeps = desktop_->BeepCount();
  const int changes = Changes(spin);
  Type("aZ ,");
  Key(platform::kKeyReturn);
  EXPECT_EQ(spin->Text(), "1+-.");
  EXPECT_EQ(Changes(spin), changes);
  // One beep each for "a", "Z", the space and the comma, and one for Enter.
  EXPECT_EQ(desktop_->BeepCount(), beeps + 5);
  // Backspace is a control character and passes; a changed separator is accepted in its place.
  Key(platform::kKeyBack);
  EXPECT_EQ(spin->Text(), "1+-");
  // The separator is shared by the whole program, so it is put back right after the typing. While
  // it is a comma, the comma goes in and the point is dropped.
  SetDecimalSeparator(',');
  Type(",.");
  SetDecimalSeparator('.');
  EXPECT_EQ(spin->Text(), "1+-,");
}

TEST_F(EditControls, UpAndDownStepTheValueWithinTheRange) {
  struct Case {
    const char* text;
    int key;
    unsigned modifiers;
    const char* after;
  };
  // The step starts from Value and the outcome is clamped. "abc" reads as 1 and goes up to 2;
  // "5000000" goes down to 4999999, which is still above the range and becomes 1000000; at either
  // limit the text stays.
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
    // A step leaves the whole text selected, even one that ran into the limit.
    EXPECT_EQ(spin->SelText(), spin->Text()) << c.text << " modifiers " << c.modifiers;
  }
}

TEST_F(EditControls, AHeldSpinButtonRepeatsUntilReleasedAndLeavesNoTimer) {
  const TRect up = spin->UpButtonRect();
  const TPoint at = spin->ClientToScreen({(up.left + up.right) / 2, (up.top + up.bottom) / 2});
  desktop_->MouseMove(at);
  // A bare press without a release keeps the button held while the clock is moved by hand.
  desktop_->MouseDown(at, MouseButton::Left);
  Pump();
  // The press itself makes the first step, from 12 to 13.
  EXPECT_EQ(spin->Text(), "13");
  // One millisecond short of the 400 after which the first repeat comes; the next advance reaches
  // it.
  desktop_->Advance(399'000);
  Pump();
  EXPECT_EQ(spin->Text(), "13");
  desktop_->Advance(1'000);
  Pump();
  EXPECT_EQ(spin->Text(), "14");
  // After the first repeat a step comes every 100 milliseconds, so three rounds go from 14 to 17.
  for (int i = 0; i < 3; ++i) {
    desktop_->Advance(100'000);
    Pump();
  }
  EXPECT_EQ(spin->Text(), "17");
  desktop_->MouseUp(at, MouseButton::Left);
  Pump();
  // Two seconds would be twenty more steps if the timer still ran after the release.
  desktop_->Advance(2'000'000);
  Pump();
  EXPECT_EQ(spin->Text(), "17");
  EXPECT_EQ(Changes(spin), 5);

  const TRect down = spin->DownButtonRect();
  Click(*spin, {(down.left + down.right) / 2, (down.top + down.bottom) / 2});
  EXPECT_EQ(spin->Text(), "16");
}

// --- Combo box --------------------------------------------------------------------------------------

TEST_F(EditControls, TypingCompletesFromTheFirstItemThatBeginsWithTheText) {
  struct Case {
    const char* typed;
    const char* text;
    const char* selected;
    int itemIndex;
  };
  // The first item in list order that begins with the typed text wins, and the added tail is
  // selected so the next key replaces it. For "11" the first key gives "1200" with "200" selected;
  // the second replaces that tail, leaving "11", which completes to "115200". "600" already equals
  // its item, so no tail is left to select.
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
  // Start and length give the selection before the key. "19200" with the caret at 1 takes the "1"
  // there and becomes "119200"; "1900" with a "2" at 2 becomes "19200", which is item 5. In the
  // last case "600" is replaced, the caret stands behind "92", and that completes to "921600".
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
    // Cleared only now, as the SetText above may raise a change that does not belong to the key.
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
  // Leaves "19" with the caret at the end, which completes to "19200" again. The text is as
  // before, but ItemIndex goes from -1 to 5, and that makes the change.
  Type("9");
  EXPECT_EQ(combo->Text(), "19200");
  EXPECT_EQ(combo->ItemIndex(), 5);
  EXPECT_EQ(Log(combo).texts, std::vector<AnsiString>{"19200"});
  Key(platform::kKeyHome);
  Key(platform::kKeyRight);
  Key(platform::kKeyEnd, platform::kShift);
  // The same key over the same tail, but item 5 is already selected, so neither text nor choice is
  // new.
  Type("9");
  EXPECT_EQ(Changes(combo), 1);
}

TEST_F(EditControls, DeletingTheCompletedTailDoesNotCompleteAgain) {
  FocusEmpty(*combo);
  Type("1");
  EXPECT_EQ(Log(combo).texts, std::vector<AnsiString>{"1200"});
  // Removes the selected tail "200". If deleting completed as typing does, "1" would at once be
  // "1200" again and the tail could never be deleted.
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
  // Eight of the thirteen presets fit, which is why there is a scroll bar.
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
  // Relative to the list's own surface, so the surface's place on the screen is added for the
  // pointer.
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
  // The row's top is read afresh, since the list that opens again may be scrolled differently.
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
  // One wheel notch moves three rows, from 5 to 2, and the notch back returns to 5, the last
  // possible top row.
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
  // Pulled much further than the way left to the top, so the list has to stop at row 0.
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
  // Had the press reached the other edit, the focus would have moved there.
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
  // Each step in the closed box is a choice of its own: from item 5 to 6, back to 5, then to 4.
  EXPECT_EQ(Log(combo).texts, (std::vector<AnsiString>{"38400", "19200", "9600"}));

  Key(platform::kKeyF4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->List()->Highlighted(), 4);
  Key(platform::kKeyDown);
  Key(platform::kKeyDown);
  EXPECT_EQ(combo->Text(), "9600");  // moving in the open list chooses nothing yet
  // Two steps down from item 4 highlight item 6, and Enter takes it. That is the fourth change,
  // after the three steps in the closed box.
  Key(platform::kKeyReturn);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "38400");
  EXPECT_EQ(Changes(combo), 4);

  // Alt with Up or Down opens and closes the list instead of stepping; closing so chooses nothing.
  for (int key : {platform::kKeyUp, platform::kKeyDown}) {
    Key(key, platform::kAlt);
    EXPECT_TRUE(combo->DroppedDown());
    // Moves the highlight off the chosen item, so closing would show up as a change if it took the
    // highlighted one.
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
  // The form ends 10 pixels above the bottom of the screen. The box's lower edge is at 121 in the
  // form, so at most 19 of the 140 pixels are left below it, too few for the list.
  form_->SetBounds(100, screen.bottom - 140, 240, 130);
  Pump();
  combo->SetFocus();
  Key(platform::kKeyF4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->List()->ScreenRect().bottom, combo->ClientToScreen({0, 0}).y);
}

// --- Editing ----------------------------------------------------------------------------------------

TEST_F(EditControls, UndoCopyAndPasteRoundTrip) {
  FocusEmpty(*edit);
  Type("abc");
  Key('A', platform::kCtrl);
  Key('C', platform::kCtrl);
  EXPECT_EQ(desktop_->Clipboard().Text(), "abc");
  // Drops the selection, so the paste appends instead of replacing "abc" with itself.
  Key(platform::kKeyEnd);
  Key('V', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "abcabc");
  // Undo toggles between the last two states.
  Key('Z', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "abc");
  Key('Z', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "abcabc");
  // Undo selected what came back; typing in one run after it is one step.
  EXPECT_EQ(edit->SelText(), "abc");
  // Without this the typing would replace the "abc" that undo left selected.
  Key(platform::kKeyEnd);
  Type("xyz");
  Key('Z', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "abcabc");

  Key(platform::kKeyHome);
  // The text is a single word, so one word step from the start selects all of it.
  Key(platform::kKeyRight, platform::kShift | platform::kCtrl);
  Key('X', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(desktop_->Clipboard().Text(), "abcabc");

  // The clipboard speaks UTF-8; a single-line box takes the first line only.
  desktop_->Clipboard().SetText("Привет, мир\r\nвторая строка");
  Key('V', platform::kCtrl);
  EXPECT_EQ(edit->Text(), Utf8ToAnsi("Привет, мир"));
  Key(platform::kKeyLeft, platform::kShift | platform::kCtrl);
  Key(platform::kKeyInsert, platform::kCtrl);
  EXPECT_EQ(desktop_->Clipboard().Text(), "мир");
  // Three letters, a paste, two undos, three more letters, an undo, a cut and a paste: twelve.
  EXPECT_EQ(Changes(edit), 12);
}

TEST_F(EditControls, CaretMovesByCharactersAndWords) {
  FocusEmpty(*edit);
  Type("one two  three");
  Key(platform::kKeyHome);
  // A word step to the right lands on the start of the next word and takes the spaces between
  // along: from 0 to 4, then over "two" and both spaces to 9.
  Key(platform::kKeyRight, platform::kCtrl);
  EXPECT_EQ(edit->SelStart(), 4);
  Key(platform::kKeyRight, platform::kCtrl | platform::kShift);
  EXPECT_EQ(edit->SelText(), "two  ");
  Key(platform::kKeyLeft);  // collapses to the start of the selection
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(edit->SelLength(), 0);
  Key(platform::kKeyEnd, platform::kShift);
  EXPECT_EQ(edit->SelText(), "two  three");
  // The caret is at the end of the extended selection, so the word step goes from 14 to 9, the
  // start of "three", then to 4 and 0.
  Key(platform::kKeyLeft, platform::kCtrl);
  EXPECT_EQ(edit->SelStart(), 9);
  Key(platform::kKeyLeft, platform::kCtrl);
  Key(platform::kKeyLeft, platform::kCtrl);
  EXPECT_EQ(edit->SelStart(), 0);
}

TEST_F(EditControls, TheMousePlacesTheCaretSelectsByDraggingAndWordsByDoubleClick) {
  edit->SetText("hello world");
  Click(*edit, {XOfIndex(*edit, 3), 10});
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelLength(), 0);

  // Pressed before character 1 and released before character 4, which selects characters 1 to 3,
  // "ell".
  desktop_->MouseMove(edit->ClientToScreen({XOfIndex(*edit, 1), 10}));
  desktop_->MouseDown(edit->ClientToScreen({XOfIndex(*edit, 1), 10}), MouseButton::Left);
  desktop_->MouseMove(edit->ClientToScreen({XOfIndex(*edit, 4), 10}));
  desktop_->MouseUp(edit->ClientToScreen({XOfIndex(*edit, 4), 10}), MouseButton::Left);
  Pump();
  EXPECT_EQ(edit->SelText(), "ell");
  Pause();

  const TPoint onWorld = edit->ClientToScreen({XOfIndex(*edit, 8), 10});
  // Two clicks with no pause between them make the double click; the Click helper would keep them
  // apart.
  desktop_->Click(onWorld);
  desktop_->Click(onWorld);
  Pump();
  EXPECT_EQ(edit->SelText(), "world");
  Pause();
  const TPoint onHello = edit->ClientToScreen({XOfIndex(*edit, 2), 10});
  desktop_->Click(onHello);
  desktop_->Click(onHello);
  Pump();
  // As with the word steps of the keyboard, the space after the word belongs to it; "world" above
  // has none after it.
  EXPECT_EQ(edit->SelText(), "hello ");
}

TEST_F(EditControls, TabIntoABoxSelectsItsText) {
  edit->SetText("first");
  other->SetText("second");
  Click(*edit, {5, 10});
  EXPECT_EQ(edit->SelLength(), 0);
  Key(platform::kKeyTab);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(other->SelText(), "second");
}

TEST_F(EditControls, MaxLengthAndReadOnlyStopTheUserButNotTheProgram) {
  edit->SetMaxLength(3);
  FocusEmpty(*edit);
  Type("abcd");
  EXPECT_EQ(edit->Text(), "abc");
  EXPECT_EQ(desktop_->BeepCount(), 1);
  desktop_->Clipboard().SetText("xyz");
  // Leaves nothing selected, so the paste has no text to replace and the full box takes none of
  // it.
  Key(platform::kKeyLeft);
  Key('V', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "abc");
  edit->SetText("longer than three");
  EXPECT_EQ(edit->Text(), "longer than three");

  other->SetReadOnly(true);
  other->SetText("fixed");
  Click(*other, {5, 10});
  Type("x");
  Key(platform::kKeyBack);
  Key(platform::kKeyDelete);
  Key('V', platform::kCtrl);
  EXPECT_EQ(other->Text(), "fixed");
  EXPECT_EQ(Changes(other), 1);  // the program's write only
  // Read-only blocks changes but not selecting and copying.
  Key('A', platform::kCtrl);
  Key('C', platform::kCtrl);
  EXPECT_EQ(desktop_->Clipboard().Text(), "fixed");
}

TEST_F(EditControls, EnterInAPlainEditBeeps) {
  Click(*edit, {5, 10});
  Key(platform::kKeyReturn);
  Key(platform::kKeyEscape);
  EXPECT_EQ(desktop_->BeepCount(), 2);
  EXPECT_EQ(Changes(edit), 0);
}

TEST_F(EditControls, TheEditingMenuEnablesWhatCanBeDone) {
  edit->SetText("menu text");
  // With nothing on the clipboard the paste item must be disabled.
  desktop_->Clipboard().SetText("");
  Click(*edit, {XOfIndex(*edit, 2), 10}, MouseButton::Right);
  EXPECT_TRUE(edit->Focused());
  TPopupMenu* menu = EditMenuOf(*edit);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsOpen());
  TMenuItem* items = menu->Items();
  ASSERT_EQ(items->Count(), 8);
  const std::vector<std::string> captions = {"Отменить", "-",       "Вырезать", "Копировать",
                                             "Вставить", "Удалить", "-",        "Выделить все"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AnsiToUtf8(items->Items(i)->Caption()), captions[static_cast<std::size_t>(i)]);
  // Entered by the right click: all selected, so "select all" has nothing to do.
  const std::vector<bool> enabled = {false, true, true, true, false, true, true, false};
  // The two separators count as items, so the indices here match the captions above. Undo at 0 is
  // disabled because the program's SetText leaves nothing to undo.
  for (int i = 0; i < 8; ++i) {
    if (!items->Items(i)->IsLine()) {
      EXPECT_EQ(items->Items(i)->Enabled(), enabled[static_cast<std::size_t>(i)]) << i;
    }
  }
  WriteScreenshot("edit_controls_menu.png");

  // Choosing "Удалить" deletes the selection as the user would.
  TMenuPopup* surface = menu->Surface();
  // Item 5 counts the separator at 1. The rectangle is relative to the popup's surface, so its
  // place on the screen is added.
  const TRect row = surface->ItemRect(items->Items(5));
  desktop_->Click({surface->ScreenRect().left + row.left + 20, surface->ScreenRect().top + row.top + 4});
  Pump();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(edit->Text(), "");
  // The first entry is the program's write at the start of the test, the second the deletion from
  // the menu.
  EXPECT_EQ(Log(edit).texts, (std::vector<AnsiString>{"menu text", ""}));
  Pause();

  // Now there is something to undo and text on the clipboard.
  desktop_->Clipboard().SetText("x");
  Click(*edit, {5, 10}, MouseButton::Right);
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_TRUE(items->Items(0)->Enabled());
  // The box is empty now, so there is nothing to copy.
  EXPECT_FALSE(items->Items(3)->Enabled());
  EXPECT_TRUE(items->Items(4)->Enabled());
  Key(platform::kKeyEscape);
  EXPECT_FALSE(menu->IsOpen());

  // A menu of the program's own replaces the editing menu.
  auto* own = new TPopupMenu(form_);
  edit->SetPopupMenu(own);
  EXPECT_FALSE(edit->ShowsOwnContextMenu(edit->ClientToScreen({5, 10})));
}

TEST_F(EditControls, HugeTextsStayInTheirBoxesAndTheViewFollowsTheCaret) {
  // 1048576 digits.
  const std::string big(1 << 20, '7');
  Click(*edit, {5, 10});
  desktop_->Clipboard().SetText(big);
  Key('V', platform::kCtrl);
  EXPECT_EQ(edit->Text().size(), big.size());
  // The caret stands behind the pasted text, so the view must have scrolled to keep it visible.
  EXPECT_GT(edit->Editor().FirstVisible(), 0);
  EXPECT_LT(edit->Editor().CaretX(), edit->Editor().ViewWidth());
  Key(platform::kKeyHome);
  EXPECT_EQ(edit->Editor().FirstVisible(), 0);
  Key(platform::kKeyEnd, platform::kShift);
  Key('C', platform::kCtrl);
  EXPECT_EQ(desktop_->Clipboard().Text().size(), big.size());

  // The same megabyte into the spin edit and the combo box.
  Click(*spin, {5, 10});
  Key('A', platform::kCtrl);
  Key('V', platform::kCtrl);
  EXPECT_EQ(spin->Text().size(), big.size());
  // A number of that many digits does not fit the type, so it reads as 1 like any text that is no
  // integer.
  EXPECT_EQ(spin->Value(), 1);
  Click(*combo, {5, 10});
  Key('V', platform::kCtrl);
  EXPECT_EQ(combo->ItemIndex(), -1);

  // Ten thousand keystrokes, one at a time.
  Click(*other, {5, 10});
  std::string typed;
  for (int i = 0; i < 10000; ++i) typed += static_cast<char>('a' + i % 26);
  Type(typed);
  EXPECT_EQ(other->Text(), typed);
  EXPECT_EQ(Changes(other), 10000);
  EXPECT_EQ(edit->Text().size(), big.size());
  EXPECT_EQ(result->Text(), Utf8ToAnsi("19230.7±0.16%"));
  // However long, typing in one run is a single undo step, so all ten thousand characters go at
  // once.
  Key('Z', platform::kCtrl);
  EXPECT_EQ(other->Text(), "");
}

TEST_F(EditControls, TheTextTakesTheIBeamAndTheButtonsTheArrow) {
  // The cursor is read from the form's window, as that one window shows the shape for whichever
  // box lies under the pointer.
  auto cursorOver = [&](const TControl& control, TPoint client) {
    desktop_->MouseMove(control.ClientToScreen(client));
    Pump();
    return desktop_->Window(form_->WindowId())->cursor;
  };
  EXPECT_EQ(cursorOver(*edit, {20, 10}), platform::CursorShape::IBeam);
  const TRect up = spin->UpButtonRect();
  EXPECT_EQ(cursorOver(*spin, {up.left + 3, up.top + 3}), platform::CursorShape::Arrow);
  EXPECT_EQ(cursorOver(*spin, {10, 10}), platform::CursorShape::IBeam);
  const TRect button = combo->ButtonRect();
  EXPECT_EQ(cursorOver(*combo, {button.left + 3, 10}), platform::CursorShape::Arrow);
  EXPECT_EQ(cursorOver(*form_, {200, 180}), platform::CursorShape::Arrow);
}

// --- Look -------------------------------------------------------------------------------------------

TEST_F(EditControls, TheFocusedBoxShowsItsSelectionAndTheOthersDoNot) {
  edit->SetText("selected");
  other->SetText("plain");
  Click(*other, {5, 10});
  // Goes back from tab position 1 to 0. Entering by keyboard selects the whole text, which a click
  // would not do.
  Key(platform::kKeyTab, platform::kShift);
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelText(), "selected");
  Pump();
  const platform::WindowId window = form_->WindowId();
  // Takes a point within a control and adds the control's place in the form, since the pixels are
  // read from the form's window.
  auto pixel = [&](const TControl& c, int x, int y) {
    return desktop_->PixelAt(window, {c.Left() + x, c.Top() + y}).value();
  };
  // The highlight colour behind the selected text; the unfocused box stays white.
  const std::uint32_t highlight = ColorToRGB(clHighlight);
  const platform::headless::Rgb navy{RedOf(highlight), GreenOf(highlight), BlueOf(highlight)};
  // The top row of the text line holds no ink of these lower-case letters.
  EXPECT_EQ(pixel(*edit, 4, 4), navy);
  EXPECT_EQ(pixel(*other, 4, 4), (platform::headless::Rgb{255, 255, 255}));
  // The sunken edge: shadow outside, dark shadow inside at the top-left.
  const std::uint32_t shadow = ColorToRGB(clBtnShadow);
  EXPECT_EQ(pixel(*edit, 5, 0), (platform::headless::Rgb{RedOf(shadow), GreenOf(shadow), BlueOf(shadow)}));
  WriteScreenshot("edit_controls.png");
}

}  // namespace
