// The edit box: OnChange for every box, a layout that sets the boxes, editing with keys, mouse,
// clipboard and menu, and how a focused box looks.
#include "vcl/controls/edit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "edit_controls_fixture.h"
#include "runtime/codepage.h"
#include "vcl/controls/combo_box.h"
#include "vcl/controls/spin_edit.h"
#include "vcl/controls/standard_classes.h"
#include "vcl/forms/application.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"
#include "vcl/layout/layout_loader.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::MouseButton;
using platform::headless::HeadlessBackend;

// --- OnChange --------------------------------------------------------------------------------------

TEST_F(EditControls, ProgramWritesRaiseOnChangeAtOnceAndOnlyForANewText) {
  // The box already holds this text when the test starts, so writing it again is no change. The
  // calls differ only in whether the text is new, and that alone decides if OnChange runs.
  result->SetText(Utf8ToAnsi("19230.7±0.16%"));
  EXPECT_EQ(Changes(result), 0);
  result->SetText("125000.0");
  ASSERT_EQ(Changes(result), 1);  // before SetText returned
  EXPECT_EQ(Log(result).texts[0], "125000.0");

  // The spin edit follows the same rule through its value. 12 is what it shows already and raises
  // nothing, while 7 rewrites the text to "7" and raises one change.
  spin->SetValue(12);
  EXPECT_EQ(Changes(spin), 0);
  spin->SetValue(7);
  EXPECT_EQ(Changes(spin), 1);
  EXPECT_EQ(Log(spin).texts.back(), "7");
}

TEST_F(EditControls, AHandlerSeesTheNewTextAndMayWriteAnotherBox) {
  // The calculation's pattern: a change of one box writes another, nested.
  spin->OnChange = [this](TObject*) { result->SetText("for " + spin->Text()); };
  // The spin edit is emptied first, so that the typed digits make up its whole text. The counts
  // checked below cover only what happens after this call.
  FocusEmpty(*spin);
  Type("45");
  EXPECT_EQ(result->Text(), "for 45");
  // One nested write per digit: "for 4", then "for 45". Both reach the result box's own OnChange
  // although they come from inside another box's handler.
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
  // Five typed letters, then Backspace at the end ("hell") and Delete at the start ("ell") make 7.
  // Home moves the caret and adds nothing.
  EXPECT_EQ(Changes(edit), 7);
  // Moving the caret and deleting at the end change nothing, nor does typing or pasting over a
  // selection the characters it holds.
  Key(platform::kKeyEnd);
  Key(platform::kKeyDelete);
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
  // Neither the text nor the index written during loading selects an item. The index still reads
  // -1 afterwards, which the last check pins down.
  combo->SetItemIndex(4);
  form_->EndLoading();
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(spin->Text(), "4000000");
  EXPECT_EQ(combo->ItemIndex(), -1);
}

// A form whose layout wires the boxes' OnChange to one published handler.
class TEditLayoutForm : public TForm {
  // Declares the StaticClass() that is defined below the class. Without its table the form's
  // fields and handler could not be matched to names in a layout.
  VCL_CLASS_INFO
 public:
  explicit TEditLayoutForm(TComponent* owner) : TForm(owner) {}
  // The loader fills these three pointers from the objects of the same name in the layout. They
  // stay null if the layout has no such object.
  TEdit* baud = nullptr;
  TSpinEdit* fosc = nullptr;
  TComboBox* baud1 = nullptr;
  int changes = 0;
  void BoxChange(TObject*) { ++changes; }
};

// The names given to Field and Method are the link to the layout text: they must equal the object
// names and the value of OnChange there. The table is a function-local static, built on the first
// call and shared by every later one.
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
  // The layout names its controls by class (TEdit, TSpinEdit, TComboBox), so these classes have to
  // be registered before the text is loaded.
  RegisterStandardClasses();
  auto* loaded = new TEditLayoutForm(application_.get());
  // The order inside the layout matters. Value comes before the MaxValue that allows it, and
  // ItemIndex and Text come before the Items they refer to, so the loader must cope with
  // properties whose limits are not known yet. The #177 in Text is a character code in the
  // program's code page, the single byte for the plus-minus sign.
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
  // Each box has its OnChange wired and gets a text or a value, yet the count is still 0: setting
  // properties from a layout counts as loading, not as a change.
  EXPECT_EQ(loaded->changes, 0);
  ASSERT_NE(loaded->baud, nullptr);
  EXPECT_EQ(loaded->baud->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(loaded->baud->Text(), Utf8ToAnsi("19230.7±0.16%"));
  EXPECT_EQ(loaded->fosc->Value(), 4000000);
  EXPECT_EQ(loaded->fosc->MaxValue(), 100000000);
  EXPECT_EQ(loaded->baud1->Items()->Count(), 3);
  EXPECT_EQ(loaded->baud1->Text(), "19200");
  // The layout asks for index 5 of a list of three, and the text '19200' equals the item at index
  // 2. Neither selects anything: the index stays -1 and the text is kept as written.
  EXPECT_EQ(loaded->baud1->ItemIndex(), -1);
  EXPECT_EQ(loaded->baud1->DropDownCount(), 8);
  // Wired: the next change runs the handler.
  loaded->fosc->SetValue(16000000);
  EXPECT_EQ(loaded->changes, 1);
}

// --- Editing ----------------------------------------------------------------------------------------

// Clipboard text may carry a NUL (a program's careless copy, a binary selection on X11); the
// classic boxes end a text there, so a paste takes what comes before it, whichever way the user
// pastes and into whichever box.
TEST_F(EditControls, PastedTextEndsAtItsFirstNul) {
  enum class Path { CtrlV, ShiftInsert, Menu };
  // `before`, a NUL, then `after`.
  const auto withNul = [](std::string before, std::string_view after) { return (before += '\0') += after; };
  // Each row pairs the clipboard with the text expected in the box. The third has its line break
  // after the NUL and the fourth before it, so the earlier of the two must end the text. In the
  // second the NUL comes first and nothing is pasted.
  const struct {
    std::string clipboard;
    std::string pasted;
  } texts[] = {
      {withNul("1600", "0000"), "1600"},
      {withNul("", "12"), ""},
      {withNul("25", "\r\n7"), "25"},
      {withNul("9600\r\n", "1"), "9600"},
  };
  const std::pair<const char*, vcl::TCustomEdit*> boxes[] = {{"edit", edit}, {"spin edit", spin}, {"combo box", combo}};
  for (const auto& [name, box] : boxes) {
    for (Path path : {Path::CtrlV, Path::ShiftInsert, Path::Menu}) {
      for (const auto& text : texts) {
        // The byte counts of the four texts are 9, 3, 6 and 8, all different, so box, path and
        // size together name the failing case without printing a NUL.
        SCOPED_TRACE(testing::Message() << name << ", path " << static_cast<int>(path) << " text of "
                                        << text.clipboard.size() << " bytes");
        // Each round starts from an empty box; otherwise the text of the round before would mix
        // with the paste.
        FocusEmpty(*box);
        desktop_->Clipboard().SetText(text.clipboard);
        switch (path) {
          case Path::CtrlV:
            Key('V', platform::kCtrl);
            break;
          case Path::ShiftInsert:
            Key(platform::kKeyInsert, platform::kShift);
            break;
          case Path::Menu: {
            Click(*box, {5, box->Height() / 2}, MouseButton::Right);
            TPopupMenu* menu = EditMenuOf(*box);
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(menu->IsOpen());
            TMenuPopup* surface = menu->Surface();
            // Item 4 is the paste command, "Вставить", in the order checked by the editing menu's
            // test. ItemRect is relative to the popup, so the popup's screen corner is added to
            // get the point to click.
            const TRect row = surface->ItemRect(menu->Items()->Items(4));
            desktop_->Click({surface->ScreenRect().left + row.left + 20, surface->ScreenRect().top + row.top + 4});
            Pump();
            Pause();
            ASSERT_FALSE(menu->IsOpen());
            break;
          }
        }
        EXPECT_EQ(box->Text(), text.pasted);
        EXPECT_EQ(box->Text().find('\0'), std::string::npos);
      }
    }
  }
}

TEST_F(EditControls, UndoCopyAndPasteRoundTrip) {
  FocusEmpty(*edit);
  Type("abc");
  Key('A', platform::kCtrl);
  Key('C', platform::kCtrl);
  EXPECT_EQ(desktop_->Clipboard().Text(), "abc");
  // Ctrl+A left the whole text selected. End drops the selection, so the paste appends a second
  // "abc" instead of replacing the first.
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
  // Moves off the "abc" that undo left selected, which typing would otherwise replace.
  Key(platform::kKeyEnd);
  Type("xyz");
  Key('Z', platform::kCtrl);
  EXPECT_EQ(edit->Text(), "abcabc");

  Key(platform::kKeyHome);
  // "abcabc" is one word, so a single Ctrl+Shift+Right from the start selects all of it for the
  // cut.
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
  // Typing "abc" gives 3, the paste 1, the two undos 2, "xyz" 3, its undo 1, the cut 1 and the
  // last paste 1: 12 in all. An undo is a change like any other; copying is none.
  EXPECT_EQ(Changes(edit), 12);
}

TEST_F(EditControls, CaretMovesByCharactersAndWords) {
  FocusEmpty(*edit);
  // The words start at 0, 4 and 9 (two spaces stand before "three"), and these are the places
  // where Ctrl with an arrow key stops.
  Type("one two  three");
  Key(platform::kKeyHome);
  Key(platform::kKeyRight, platform::kCtrl);
  EXPECT_EQ(edit->SelStart(), 4);
  Key(platform::kKeyRight, platform::kCtrl | platform::kShift);
  EXPECT_EQ(edit->SelText(), "two  ");
  Key(platform::kKeyLeft);  // collapses to the start of the selection
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(edit->SelLength(), 0);
  Key(platform::kKeyEnd, platform::kShift);
  EXPECT_EQ(edit->SelText(), "two  three");
  // The move starts from the caret at the end of the text, not from the start of the selection:
  // from 14 the word to the left begins at 9, while from 4 the caret would land on 0.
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

  // A drag by hand, from before index 1 to before index 4, which takes the characters 1, 2 and 3:
  // "ell".
  desktop_->MouseMove(edit->ClientToScreen({XOfIndex(*edit, 1), 10}));
  desktop_->MouseDown(edit->ClientToScreen({XOfIndex(*edit, 1), 10}), MouseButton::Left);
  desktop_->MouseMove(edit->ClientToScreen({XOfIndex(*edit, 4), 10}));
  desktop_->MouseUp(edit->ClientToScreen({XOfIndex(*edit, 4), 10}), MouseButton::Left);
  Pump();
  EXPECT_EQ(edit->SelText(), "ell");
  Pause();

  const TPoint onWorld = edit->ClientToScreen({XOfIndex(*edit, 8), 10});
  desktop_->Click(onWorld);
  desktop_->Click(onWorld);
  Pump();
  EXPECT_EQ(edit->SelText(), "world");
  Pause();
  const TPoint onHello = edit->ClientToScreen({XOfIndex(*edit, 2), 10});
  desktop_->Click(onHello);
  desktop_->Click(onHello);
  Pump();
  // A double click takes the spaces after the word too. "world" above ends the text and so has
  // none.
  EXPECT_EQ(edit->SelText(), "hello ");
}

TEST_F(EditControls, TabIntoABoxSelectsItsText) {
  edit->SetText("first");
  other->SetText("second");
  Click(*edit, {5, 10});
  // A click only places the caret. Selecting the whole text belongs to entering by Tab, as the
  // next box shows.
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
  // The caret now stands between "b" and "c" with nothing selected. The box is full, so none of
  // "xyz" goes in, not even a part.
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
  // Read-only stops changes only: selecting and copying still work, and the copy replaces the
  // "xyz" on the clipboard.
  Key('A', platform::kCtrl);
  Key('C', platform::kCtrl);
  EXPECT_EQ(desktop_->Clipboard().Text(), "fixed");
}

TEST_F(EditControls, EnterInAPlainEditBeeps) {
  Click(*edit, {5, 10});
  Key(platform::kKeyReturn);
  Key(platform::kKeyEscape);
  // One beep for Enter and one for Escape.
  EXPECT_EQ(desktop_->BeepCount(), 2);
  EXPECT_EQ(Changes(edit), 0);
}

TEST_F(EditControls, TheEditingMenuEnablesWhatCanBeDone) {
  edit->SetText("menu text");
  desktop_->Clipboard().SetText("");
  Click(*edit, {XOfIndex(*edit, 2), 10}, MouseButton::Right);
  EXPECT_TRUE(edit->Focused());
  TPopupMenu* menu = EditMenuOf(*edit);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsOpen());
  TMenuItem* items = menu->Items();
  // The loops below index the items up to 7, so a wrong count has to end the test here.
  ASSERT_EQ(items->Count(), 8);
  const std::vector<std::string> captions = {"Отменить", "-",       "Вырезать", "Копировать",
                                             "Вставить", "Удалить", "-",        "Выделить все"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AnsiToUtf8(items->Items(i)->Caption()), captions[static_cast<std::size_t>(i)]);
  // Entered by the right click: all selected, so "select all" has nothing to do.
  const std::vector<bool> enabled = {false, true, true, true, false, true, true, false};
  for (int i = 0; i < 8; ++i) {
    // Separators are skipped, so the values at 1 and 6 in `enabled` only keep the positions
    // aligned.
    if (!items->Items(i)->IsLine()) {
      EXPECT_EQ(items->Items(i)->Enabled(), enabled[static_cast<std::size_t>(i)]) << i;
    }
  }
  WriteScreenshot("edit_controls_menu.png");

  // Choosing "Удалить" deletes the selection as the user would.
  TMenuPopup* surface = menu->Surface();
  const TRect row = surface->ItemRect(items->Items(5));
  desktop_->Click({surface->ScreenRect().left + row.left + 20, surface->ScreenRect().top + row.top + 4});
  Pump();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(Log(edit).texts, (std::vector<AnsiString>{"menu text", ""}));
  Pause();

  // Now there is something to undo and text on the clipboard.
  desktop_->Clipboard().SetText("x");
  Click(*edit, {5, 10}, MouseButton::Right);
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_TRUE(items->Items(0)->Enabled());
  // The deletion left no selection, so there is nothing to copy.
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
  const std::string big(1 << 20, '7');
  Click(*edit, {5, 10});
  desktop_->Clipboard().SetText(big);
  Key('V', platform::kCtrl);
  EXPECT_EQ(edit->Text().size(), big.size());
  EXPECT_GT(edit->Editor().FirstVisible(), 0);
  // The view has scrolled, and the caret, after more than a million characters, still has an x
  // inside the visible width.
  EXPECT_LT(edit->Editor().CaretX(), edit->Editor().ViewWidth());
  Key(platform::kKeyHome);
  EXPECT_EQ(edit->Editor().FirstVisible(), 0);
  Key(platform::kKeyEnd, platform::kShift);
  Key('C', platform::kCtrl);
  EXPECT_EQ(desktop_->Clipboard().Text().size(), big.size());

  // The same megabyte into the spin edit and the combo box.
  Click(*spin, {5, 10});
  // The spin edit already holds a number, so it is selected first and the paste replaces it.
  Key('A', platform::kCtrl);
  Key('V', platform::kCtrl);
  EXPECT_EQ(spin->Text().size(), big.size());
  // A million sevens fit no integer. The text stays as pasted, while Value() answers 1 instead of
  // an overflowed number.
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
  // All ten thousand keys were typed in one run, so a single undo takes them all back, though each
  // raised its own change.
  Key('Z', platform::kCtrl);
  EXPECT_EQ(other->Text(), "");
}

TEST_F(EditControls, TheTextTakesTheIBeamAndTheButtonsTheArrow) {
  // Moves the mouse to a point given in the control's own coordinates and returns the cursor the
  // form's window then has. One control can give both shapes: the spin edit shows an arrow over
  // its button and an I-beam over its text.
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
  // Shift+Tab goes back to the first box and, as entering by Tab does, selects its text. A click
  // would leave only a caret and no highlight to look at.
  Key(platform::kKeyTab, platform::kShift);
  ASSERT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelText(), "selected");
  Pump();
  const platform::WindowId window = form_->WindowId();
  // Reads a pixel at an offset from the control's top-left corner. Left and Top are used as window
  // coordinates, which holds only for controls placed directly on the form.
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
