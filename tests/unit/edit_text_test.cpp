#include "vcl/controls/edit_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vcl::TEditText;

// Every character 5 pixels wide; a view of 51 pixels holds 10 characters and the caret.
TEditText Model(const std::string& text = {}) {
  TEditText model;
  model.SetCharWidths([](unsigned char) { return 5; });
  model.SetViewWidth(51);
  model.SetText(text);
  return model;
}

void Type(TEditText& model, const std::string& text) {
  for (char c : text) ASSERT_TRUE(model.TypeChar(c));
}

TEST(EditTextUndo, OneRunOfTypingIsOneStepAndUndoTogglesIt) {
  TEditText m = Model("x");
  m.MoveEnd(false);
  Type(m, "abc");
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.Text(), "x");
  EXPECT_EQ(m.Caret(), 1);
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.Text(), "xabc");
  EXPECT_EQ(m.SelText(), "abc");  // what came back is selected
}

TEST(EditTextUndo, MovingTheCaretEndsARun) {
  TEditText m = Model();
  Type(m, "ab");
  m.MoveLeft(false, false);
  m.MoveRight(false, false);
  Type(m, "c");
  m.Undo();
  EXPECT_EQ(m.Text(), "ab");
  EXPECT_FALSE(TEditText().CanUndo());
}

TEST(EditTextUndo, RunsOfBackspaceAndDeleteAreOneStepEach) {
  TEditText m = Model("hello");
  m.MoveEnd(false);
  for (int i = 0; i < 3; ++i) m.DeleteBackward();
  EXPECT_EQ(m.Text(), "he");
  m.Undo();
  EXPECT_EQ(m.Text(), "hello");
  EXPECT_EQ(m.SelText(), "llo");

  m.MoveHome(false);
  m.DeleteForward();
  m.DeleteForward();
  EXPECT_EQ(m.Text(), "llo");
  m.Undo();
  EXPECT_EQ(m.Text(), "hello");
  EXPECT_EQ(m.SelText(), "he");
}

TEST(EditTextUndo, TypingOverASelectionComesBackWhole) {
  TEditText m = Model("hello");
  m.Select(1, 4);
  Type(m, "XY");
  EXPECT_EQ(m.Text(), "hXYo");
  m.Undo();
  EXPECT_EQ(m.Text(), "hello");
  // A program write leaves nothing to undo.
  m.SetText("new");
  EXPECT_FALSE(m.CanUndo());
}

TEST(EditTextEditing, MaxLengthCutsWhatIsPastedAndRefusesWhatIsTyped) {
  TEditText m = Model("abc");
  m.SetMaxLength(5);
  m.MoveEnd(false);
  EXPECT_TRUE(m.InsertText("defgh"));
  EXPECT_EQ(m.Text(), "abcde");
  EXPECT_FALSE(m.TypeChar('x'));
  EXPECT_FALSE(m.InsertText("x"));
  // Over a selection there is room again.
  m.Select(0, 2);
  EXPECT_TRUE(m.TypeChar('z'));
  EXPECT_EQ(m.Text(), "zcde");
}

// The boxes raise their change event from the revision: an edit that puts back the characters it
// takes out is no change, whatever moved the caret or the undo step.
TEST(EditTextEditing, TheRevisionCountsOnlyEditsThatChangeTheText) {
  struct Case {
    const char* name;
    void (*edit)(TEditText&);
    bool changes;
  };
  const Case cases[] = {
      {"typing", [](TEditText& m) { m.TypeChar('x'); }, true},
      {"typing the selected character",
       [](TEditText& m) {
         m.Select(1, 2);
         m.TypeChar('b');
       },
       false},
      {"pasting the selected text",
       [](TEditText& m) {
         m.Select(0, 2);
         m.InsertText("ab");
       },
       false},
      {"pasting another text",
       [](TEditText& m) {
         m.Select(0, 2);
         m.InsertText("ba");
       },
       true},
      {"replacing by the same", [](TEditText& m) { m.ReplaceRange(0, 3, "abc"); }, false},
      {"replacing by another", [](TEditText& m) { m.ReplaceRange(0, 3, "abd"); }, true},
      {"deleting", [](TEditText& m) { m.DeleteBackward(); }, true},
      {"moving the caret", [](TEditText& m) { m.MoveHome(true); }, false},
      {"undoing a retyped character",
       [](TEditText& m) {
         m.Select(1, 2);
         m.TypeChar('b');
         m.Undo();
       },
       false},
      // Two changes, although the text ends as it was.
      {"typing, then undoing it",
       [](TEditText& m) {
         m.TypeChar('x');
         m.Undo();
       },
       true},
      {"the program's write of the same text", [](TEditText& m) { m.SetText("abc"); }, false},
  };
  for (const Case& c : cases) {
    TEditText m = Model("abc");
    m.MoveEnd(false);
    const auto before = m.Revision();
    c.edit(m);
    EXPECT_EQ(m.Revision() != before, c.changes) << c.name;
  }
}

TEST(EditTextEditing, WordsAreRunsOfNonBlanks) {
  TEditText m = Model("one two  three");
  EXPECT_EQ(m.NextWordStart(0), 4);
  EXPECT_EQ(m.NextWordStart(4), 9);
  EXPECT_EQ(m.NextWordStart(9), 14);
  EXPECT_EQ(m.PreviousWordStart(14), 9);
  EXPECT_EQ(m.PreviousWordStart(9), 4);
  EXPECT_EQ(m.PreviousWordStart(2), 0);
  m.SelectWordAt(5);
  EXPECT_EQ(m.SelText(), "two  ");
  m.SelectWordAt(8);  // on the blanks
  EXPECT_EQ(m.SelText(), "  ");
  m.SelectWordAt(14);  // past the end: the last word
  EXPECT_EQ(m.SelText(), "three");
}

// The caret stays in view however it moves, and the view wastes no room right of the text.
TEST(EditTextView, TheCaretStaysInViewAndTheViewFollowsIt) {
  TEditText m = Model();
  Type(m, std::string(30, 'a'));
  EXPECT_EQ(m.FirstVisible(), 20);
  EXPECT_EQ(m.CaretX(), 50);
  m.MoveHome(false);
  EXPECT_EQ(m.FirstVisible(), 0);
  m.MoveEnd(false);
  EXPECT_EQ(m.FirstVisible(), 20);
  for (int i = 0; i < 30; ++i) {
    m.MoveLeft(false, false);
    ASSERT_GE(m.Caret(), m.FirstVisible());
    ASSERT_LE(m.CaretX(), 50);
  }
  // Scrolling left shows a quarter of the view before the caret.
  m.MoveEnd(false);
  m.MoveCaret(19, false);
  EXPECT_EQ(m.FirstVisible(), 17);
  // Deleting at the end pulls the text back in.
  m.MoveEnd(false);
  for (int i = 0; i < 5; ++i) m.DeleteBackward();
  EXPECT_EQ(m.FirstVisible(), 15);
  // Mouse positions and caret positions agree.
  for (int i = m.FirstVisible(); i <= m.LastVisible(); ++i) EXPECT_EQ(m.IndexAtX(m.XOf(i)), i);
  EXPECT_EQ(m.IndexAtX(-3), 14);
  EXPECT_EQ(m.IndexAtX(1000), m.Length());
}

TEST(EditTextView, AMegabyteScrollsLikeTenCharacters) {
  TEditText m = Model(std::string(1 << 20, '7'));
  m.SelectAll();
  EXPECT_EQ(m.FirstVisible(), (1 << 20) - 10);
  EXPECT_EQ(m.LastVisible(), 1 << 20);
  m.MoveHome(false);
  EXPECT_EQ(m.FirstVisible(), 0);
  EXPECT_EQ(m.LastVisible(), 11);
  m.MoveCaret(500000, false);
  m.TypeChar('x');
  EXPECT_EQ(m.Caret(), 500001);
  EXPECT_LE(m.CaretX(), 50);
}

}  // namespace
