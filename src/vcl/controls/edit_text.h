// The editing model shared by every text box: one line of Windows-1251 text, a caret and a
// selection (anchor + caret), typed and pasted text, deletion, caret movement, single-level undo
// and the horizontal scroll that keeps the caret in view.
//
// It knows no control and no font service: the box hands it a measure of the advance width of a
// byte value, asked once for each value the text shows, and the width of its text area.
// Everything it measures walks only the characters in view (plus the ones it scrolls over), so a
// megabyte of text costs no more per keystroke than the memory move of the edit itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "vcl/core/types.h"

namespace vcl {

class TFont;

// Advance width in pixels of a Windows-1251 byte value in one font.
using TCharMeasure = std::function<int(unsigned char)>;
// Measures in `font` through the backend's font service, which holds the font; a character is
// measured only once a text shows it (measuring loads its glyph).
TCharMeasure CharMeasureOf(const TFont& font);

class TEditText {
 public:
  TEditText();

  // --- Text ---------------------------------------------------------------------------------
  const AnsiString& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  // A write by the program: caret at the start, no selection, nothing left to undo.
  void SetText(const AnsiString& text);
  // 0: unlimited. Applies to what the user types or pastes, not to SetText.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }
  // Whether MaxLength leaves room for a character typed in place of the selection.
  bool RoomToType() const { return maxLength_ == 0 || Length() - SelLength() < maxLength_; }
  // Counts the changes of the text: two reads tell whether an edit between them changed it. A
  // replacement by the same characters counts none.
  std::uint64_t Revision() const { return revision_; }

  // --- Caret and selection ------------------------------------------------------------------
  int Caret() const { return caret_; }
  int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  int SelLength() const { return SelEnd() - SelStart(); }
  bool HasSelection() const { return anchor_ != caret_; }
  bool AllSelected() const { return SelStart() == 0 && SelEnd() == Length(); }
  AnsiString SelText() const;
  // Both ends are clamped to the text.
  void Select(int anchor, int caret);
  void SelectAll() { Select(0, Length()); }
  // Moves the caret; `extend` keeps the anchor (Shift held), else the selection collapses.
  void MoveCaret(int position, bool extend);
  // Caret movement by key. Without `extend`, Left/Right first collapse a selection to its edge.
  void MoveLeft(bool extend, bool word);
  void MoveRight(bool extend, bool word);
  void MoveHome(bool extend) { MoveCaret(0, extend); }
  void MoveEnd(bool extend) { MoveCaret(Length(), extend); }
  // Word boundaries as the classic edit sees them: words are runs of non-blanks.
  int PreviousWordStart(int position) const;
  int NextWordStart(int position) const;
  // Selects the word at `position` with the blanks that follow it (a double click).
  void SelectWordAt(int position);

  // --- Editing (each returns whether it did anything; Revision says whether the text changed) -
  // One typed character replacing the selection. Consecutive typing is one undo step. False
  // when MaxLength leaves no room.
  bool TypeChar(char c);
  // Inserts text in place of the selection (paste): cut to the room MaxLength leaves.
  bool InsertText(std::string_view text);
  // Replaces [from, to) with `text` as one undo step, regardless of MaxLength, and puts the
  // caret after the new text.
  bool ReplaceRange(int from, int to, std::string_view text);
  // Backspace: the selection, else the character before the caret.
  bool DeleteBackward();
  // Delete: the selection, else the character after the caret.
  bool DeleteForward();
  bool DeleteSelection();
  // Undo toggles between the last state and the one before it.
  bool CanUndo() const { return undo_.valid; }
  bool Undo();

  // --- View ---------------------------------------------------------------------------------
  // The widths of another font: each is measured when first needed, at least 1.
  void SetCharWidths(TCharMeasure measure);
  int CharWidth(char c) const {
    int& width = widths_[static_cast<unsigned char>(c)];
    if (width == 0) width = MeasureChar(static_cast<unsigned char>(c));
    return width;
  }
  // The width of the text area in pixels; the caret needs one pixel of it.
  void SetViewWidth(int width);
  int ViewWidth() const { return viewWidth_; }
  // The first character in view: the horizontal scroll position.
  int FirstVisible() const { return first_; }
  // The one past the last character that starts inside the view.
  int LastVisible() const;
  // x of the caret position `index` relative to the view's left edge, for indices in view
  // (FirstVisible()..LastVisible()); further indices give ViewWidth().
  int XOf(int index) const;
  int CaretX() const { return XOf(caret_); }
  // The caret position nearest to the view's x (x < 0: one character before the view).
  int IndexAtX(int x) const;
  // Scrolls so that the caret is in view and no space is wasted right of the text.
  void ScrollToCaret();

 private:
  enum class UndoKind { Typing, Backspace, Delete, Other };
  struct UndoStep {
    bool valid = false;
    bool open = false;  // consecutive typing or deleting may still join it
    UndoKind kind = UndoKind::Other;
    int position = 0;        // where the step's text starts
    AnsiString removed;      // what it took out
    int insertedLength = 0;  // how much it put in at `position`
  };

  // Replaces [from, to) with `text`, recording the change for undo, and moves the caret after it.
  void Replace(int from, int to, std::string_view text, UndoKind kind);
  void CloseUndoStep() { undo_.open = false; }
  int Clamp(int index) const;
  // Width of [from, to), stopping once it exceeds `limit`.
  int WidthOf(int from, int to, int limit) const;
  // The width of `c` from the measure, at least 1.
  int MeasureChar(unsigned char c) const;

  AnsiString text_;
  std::uint64_t revision_ = 0;
  int anchor_ = 0;
  int caret_ = 0;
  int maxLength_ = 0;
  UndoStep undo_;
  TCharMeasure measure_;
  mutable std::array<int, 256> widths_{};  // 0: not measured yet
  int viewWidth_ = 0;
  int first_ = 0;
};

}  // namespace vcl
