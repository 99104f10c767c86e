#include "vcl/controls/edit_text.h"

#include <algorithm>
#include <utility>

#include "platform/backend.h"
#include "runtime/codepage.h"
#include "vcl/graphics/font.h"

namespace vcl {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TCharMeasure CharMeasureOf(const TFont& font) {
  const platform::FontId id = font.Handle();
  return [id](unsigned char c) { return platform::Current().Fonts().Advance(id, AnsiCharToUnicode(c)); };
}

TEditText::TEditText() = default;

// --- Text -------------------------------------------------------------------------------------

void TEditText::SetText(const AnsiString& text) {
  if (text != text_) ++revision_;
  text_ = text;
  anchor_ = caret_ = 0;
  first_ = 0;
  undo_ = {};
  ScrollToCaret();
}

int TEditText::Clamp(int index) const { return std::clamp(index, 0, Length()); }

// --- Caret and selection ----------------------------------------------------------------------

AnsiString TEditText::SelText() const {
  return text_.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

void TEditText::Select(int anchor, int caret) {
  CloseUndoStep();
  anchor_ = Clamp(anchor);
  caret_ = Clamp(caret);
  ScrollToCaret();
}

void TEditText::MoveCaret(int position, bool extend) { Select(extend ? anchor_ : position, position); }

void TEditText::MoveLeft(bool extend, bool word) {
  if (!extend && !word && HasSelection()) {
    MoveCaret(SelStart(), false);
  } else {
    MoveCaret(word ? PreviousWordStart(caret_) : caret_ - 1, extend);
  }
}

void TEditText::MoveRight(bool extend, bool word) {
  if (!extend && !word && HasSelection()) {
    MoveCaret(SelEnd(), false);
  } else {
    MoveCaret(word ? NextWordStart(caret_) : caret_ + 1, extend);
  }
}

int TEditText::PreviousWordStart(int position) const {
  int i = Clamp(position);
  while (i > 0 && IsBlank(text_[static_cast<std::size_t>(i - 1)])) --i;
  while (i > 0 && !IsBlank(text_[static_cast<std::size_t>(i - 1)])) --i;
  return i;
}

int TEditText::NextWordStart(int position) const {
  int i = Clamp(position);
  while (i < Length() && !IsBlank(text_[static_cast<std::size_t>(i)])) ++i;
  while (i < Length() && IsBlank(text_[static_cast<std::size_t>(i)])) ++i;
  return i;
}

void TEditText::SelectWordAt(int position) {
  int i = Clamp(position);
  // Past the end, the word is the one the text ends with.
  if (i == Length() && i > 0) --i;
  if (Length() == 0) {
    Select(0, 0);
    return;
  }
  const bool blank = IsBlank(text_[static_cast<std::size_t>(i)]);
  int start = i;
  while (start > 0 && IsBlank(text_[static_cast<std::size_t>(start - 1)]) == blank) --start;
  int end = i;
  while (end < Length() && IsBlank(text_[static_cast<std::size_t>(end)]) == blank) ++end;
  if (!blank) {
    while (end < Length() && IsBlank(text_[static_cast<std::size_t>(end)])) ++end;
  }
  Select(start, end);
}

// --- Editing ------------------------------------------------------------------------------------

void TEditText::Replace(int from, int to, std::string_view text, UndoKind kind) {
  const auto pos = static_cast<std::size_t>(from);
  const auto count = static_cast<std::size_t>(to - from);
  const bool joins = undo_.valid && undo_.open && undo_.kind == kind;
  if (joins && kind == UndoKind::Typing && from == to && from == undo_.position + undo_.insertedLength) {
    undo_.insertedLength += static_cast<int>(text.size());
  } else if (joins && kind == UndoKind::Backspace && text.empty() && to == undo_.position) {
    undo_.removed.insert(0, text_, pos, count);
    undo_.position = from;
  } else if (joins && kind == UndoKind::Delete && text.empty() && from == undo_.position) {
    undo_.removed.append(text_, pos, count);
  } else {
    undo_.valid = true;
    undo_.open = kind != UndoKind::Other;
    undo_.kind = kind;
    undo_.position = from;
    undo_.removed.assign(text_, pos, count);
    undo_.insertedLength = static_cast<int>(text.size());
  }
  if (text_.compare(pos, count, text) != 0) ++revision_;
  text_.replace(pos, count, text);
  anchor_ = caret_ = from + static_cast<int>(text.size());
  ScrollToCaret();
}

bool TEditText::TypeChar(char c) {
  if (!RoomToType()) return false;
  Replace(SelStart(), SelEnd(), std::string_view(&c, 1), UndoKind::Typing);
  return true;
}

bool TEditText::InsertText(std::string_view text) {
  if (maxLength_ > 0) {
    const int room = std::max(0, maxLength_ - (Length() - SelLength()));
    text = text.substr(0, static_cast<std::size_t>(room));
  }
  if (text.empty()) return false;
  Replace(SelStart(), SelEnd(), text, UndoKind::Other);
  return true;
}

bool TEditText::ReplaceRange(int from, int to, std::string_view text) {
  from = Clamp(from);
  to = std::max(from, Clamp(to));
  if (text_.compare(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text) == 0) return false;
  Replace(from, to, text, UndoKind::Other);
  return true;
}

bool TEditText::DeleteSelection() {
  if (!HasSelection()) return false;
  Replace(SelStart(), SelEnd(), {}, UndoKind::Other);
  return true;
}

bool TEditText::DeleteBackward() {
  if (HasSelection()) {
    Replace(SelStart(), SelEnd(), {}, UndoKind::Backspace);
    return true;
  }
  if (caret_ == 0) return false;
  Replace(caret_ - 1, caret_, {}, UndoKind::Backspace);
  return true;
}

bool TEditText::DeleteForward() {
  if (HasSelection()) {
    Replace(SelStart(), SelEnd(), {}, UndoKind::Delete);
    return true;
  }
  if (caret_ == Length()) return false;
  Replace(caret_, caret_ + 1, {}, UndoKind::Delete);
  return true;
}

bool TEditText::Undo() {
  if (!undo_.valid) return false;
  const auto pos = static_cast<std::size_t>(undo_.position);
  const auto count = static_cast<std::size_t>(undo_.insertedLength);
  AnsiString inserted = text_.substr(pos, count);
  if (inserted != undo_.removed) ++revision_;
  text_.replace(pos, count, undo_.removed);
  // The step turns around, so the next undo brings the undone change back.
  undo_.open = false;
  undo_.kind = UndoKind::Other;
  undo_.insertedLength = static_cast<int>(undo_.removed.size());
  undo_.removed = std::move(inserted);
  // What came back is selected.
  anchor_ = undo_.position;
  caret_ = undo_.position + undo_.insertedLength;
  ScrollToCaret();
  return true;
}

// --- View ---------------------------------------------------------------------------------------

void TEditText::SetCharWidths(TCharMeasure measure) {
  measure_ = std::move(measure);
  widths_.fill(0);
  ScrollToCaret();
}

int TEditText::MeasureChar(unsigned char c) const {
  // A zero advance (control characters in some faces) would make a character unreachable by the
  // mouse and let the scroll loops run without progress; without a measure every width is 1.
  return measure_ ? std::max(1, measure_(c)) : 1;
}

void TEditText::SetViewWidth(int width) {
  viewWidth_ = std::max(0, width);
  ScrollToCaret();
}

int TEditText::WidthOf(int from, int to, int limit) const {
  int width = 0;
  for (int i = from; i < to && width <= limit; ++i) width += CharWidth(text_[static_cast<std::size_t>(i)]);
  return width;
}

int TEditText::LastVisible() const {
  int i = first_;
  int x = 0;
  while (i < Length() && x < viewWidth_) x += CharWidth(text_[static_cast<std::size_t>(i++)]);
  return i;
}

int TEditText::XOf(int index) const {
  if (index <= first_) return 0;
  return std::min(WidthOf(first_, Clamp(index), viewWidth_), viewWidth_);
}

int TEditText::IndexAtX(int x) const {
  if (x < 0) return std::max(0, first_ - 1);
  int left = 0;
  for (int i = first_; i < Length(); ++i) {
    const int w = CharWidth(text_[static_cast<std::size_t>(i)]);
    // The nearer edge of the character under x.
    if (2 * x < 2 * left + w) return i;
    left += w;
  }
  return Length();
}

void TEditText::ScrollToCaret() {
  first_ = Clamp(first_);
  if (viewWidth_ <= 0) return;
  const int room = viewWidth_ - 1;  // the caret itself takes a pixel
  auto widthBefore = [this](int index) { return CharWidth(text_[static_cast<std::size_t>(index - 1)]); };
  if (caret_ < first_) {
    // Scrolling left, show a quarter of the view before the caret.
    int f = caret_;
    int w = 0;
    while (f > 0 && w + widthBefore(f) <= viewWidth_ / 4) w += widthBefore(f--);
    first_ = f;
  } else if (WidthOf(first_, caret_, room) > room) {
    int f = caret_;
    int w = 0;
    while (f > 0 && w + widthBefore(f) <= room) w += widthBefore(f--);
    first_ = f;
  }
  // No empty space at the right while characters are hidden at the left.
  if (first_ > 0) {
    int w = WidthOf(first_, Length(), room);
    while (first_ > 0 && w + widthBefore(first_) <= room) w += widthBefore(first_--);
  }
}

}  // namespace vcl
