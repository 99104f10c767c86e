#include "vcl/controls/combo_box.h"

#include <algorithm>

#include "platform/backend.h"
#include "runtime/codepage.h"
#include "vcl/controls/combo_list.h"
#include "vcl/graphics/classic_paint.h"

namespace vcl {

namespace {

unsigned char LowerAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);  // А..Я
  if (c == 0xA8) return 0xB8;                                             // Ё
  return c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAnsi(static_cast<unsigned char>(text[i])) != LowerAnsi(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const TClassInfo& TComboBox::StaticClass() {
  static const TClassInfo info = TClassBuilder<TComboBox>("TComboBox", &TCustomEdit::StaticClass())
                                     .Object("Items", &TComboBox::Items)
                                     .Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex)
                                     .Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount)
                                     .Property("Style", &TComboBox::Style, &TComboBox::SetStyle)
                                     .Property<int>("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
                                     .Event<TNotifyEvent>("OnChange", &TCustomEdit::OnChange)
                                     .Creatable()
                                     .Build();
  return info;
}

TComboBox::TComboBox(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 145, 21);
  items_.OnChange = [this] { ItemsChanged(); };
}

TComboBox::~TComboBox() = default;

// --- Items and choice --------------------------------------------------------------------------------

void TComboBox::ItemsChanged() {
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  // The open list would show stale rows.
  if (DroppedDown()) SetDroppedDown(false);
}

void TComboBox::SetItemIndex(int index) {
  if (Loading()) return;
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  SetText(index < 0 ? AnsiString() : items_.Strings(index));
}

int TComboBox::CurrentIndex() const {
  if (itemIndex_ >= 0) return itemIndex_;
  return items_.IndexOf(Text());
}

void TComboBox::Choose(int index) {
  if (index < 0 || index >= items_.Count()) return;
  PrepareModel();
  const std::uint64_t textBefore = Model().Revision();
  const int choiceBefore = itemIndex_;
  Model().ReplaceRange(0, Model().Length(), items_.Strings(index));
  Model().SelectAll();
  itemIndex_ = index;
  Published(textBefore, choiceBefore);
}

void TComboBox::StepChoice(int delta) {
  if (items_.Count() == 0) return;
  const int current = CurrentIndex();
  const int next = current < 0 ? 0 : std::clamp(current + delta, 0, items_.Count() - 1);
  Choose(next);
}

int TComboBox::CompletionOf(std::string_view typed, char c) const {
  for (int i = 0; i < items_.Count(); ++i) {
    const AnsiString& item = items_.Strings(i);
    if (item.size() > typed.size() && StartsWithIgnoringCase(item, typed) &&
        LowerAnsi(static_cast<unsigned char>(item[typed.size()])) == LowerAnsi(static_cast<unsigned char>(c))) {
      return i;
    }
  }
  return -1;
}

bool TComboBox::TypeIntoModel(char c) {
  TEditText& model = Model();
  // Only a key that leaves the caret at the end of the text completes: text after the caret is
  // the user's. The completion is one edit, so that it tells by itself whether the text changed.
  if (model.SelEnd() == model.Length() && model.RoomToType()) {
    const std::string_view typed(model.Text().data(), static_cast<std::size_t>(model.SelStart()));
    const int completed = CompletionOf(typed, c);
    if (completed >= 0) {
      const AnsiString& item = items_.Strings(completed);
      model.ReplaceRange(0, model.Length(), item);
      model.Select(static_cast<int>(typed.size()) + 1, static_cast<int>(item.size()));
      return true;
    }
  }
  return TCustomEdit::TypeIntoModel(c);
}

void TComboBox::UserEdited(std::uint64_t before) {
  const int choiceBefore = itemIndex_;
  // After a completion this is the completed item: no item before it equals its text, or the
  // completion would have taken that one.
  itemIndex_ = items_.IndexOf(Model().Text());
  Published(before, choiceBefore);
}

void TComboBox::Published(std::uint64_t textBefore, int choiceBefore) {
  // Another item with the text the box already shows is still a new choice.
  if (Model().Revision() != textBefore || itemIndex_ != choiceBefore) {
    Changed();
  } else {
    Invalidate();
  }
}

// --- The list --------------------------------------------------------------------------------------

bool TComboBox::DroppedDown() const { return list_ && list_->IsOpen(); }

void TComboBox::SetDroppedDown(bool down) {
  if (down == DroppedDown()) return;
  if (!down) {
    list_->Close();
    return;
  }
  if (!ParentForm()) return;
  if (!list_) list_ = std::make_unique<TComboList>(*this);
  list_->Show(CurrentIndex());
  Invalidate();
}

void TComboBox::ListClosed() { Invalidate(); }

void TComboBox::DoExit() {
  SetDroppedDown(false);
  TCustomEdit::DoExit();
}

void TComboBox::FocusRemoved() { SetDroppedDown(false); }

// --- Keyboard and mouse ------------------------------------------------------------------------------

void TComboBox::KeyDown(int& key, TShiftState shift) {
  const bool alt = shift.Contains(TShiftStateItem::ssAlt);
  const bool toggle = key == platform::kKeyF4 || (alt && (key == platform::kKeyDown || key == platform::kKeyUp));
  const bool step = !alt && (key == platform::kKeyDown || key == platform::kKeyUp);
  if (!toggle && !step) {
    TCustomEdit::KeyDown(key, shift);
    return;
  }
  if (!StillAlive(*this, [&] { TWinControl::KeyDown(key, shift); }) || key == 0) return;
  const int pressed = key;
  key = 0;
  if (toggle) {
    SetDroppedDown(!DroppedDown());
  } else {
    StepChoice(pressed == platform::kKeyDown ? 1 : -1);
  }
}

void TComboBox::KeyPress(char& key) {
  // The box has no use for Enter and Escape, and says nothing about them either.
  if (key == '\r' || key == '\x1B') {
    if (!StillAlive(*this, [&] { TWinControl::KeyPress(key); })) return;
    key = 0;
    return;
  }
  TCustomEdit::KeyPress(key);
}

TRect TComboBox::ButtonRect() const {
  const int b = BorderWidth();
  const int width = kButtonWidth * GlyphZoom(CurrentPPI());
  return {std::max(b, Width() - b - width), b, Width() - b, std::max(b, Height() - b)};
}

TRect TComboBox::EditRect() const {
  TRect r = TCustomEdit::EditRect();
  r.right = std::max(r.left, std::min(r.right, ButtonRect().left - 1));
  return r;
}

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!ButtonRect().Contains({x, y})) {
    TCustomEdit::MouseDown(button, shift, x, y);
    return;
  }
  if (button != TMouseButton::mbLeft) return;
  buttonPressed_ = true;
  buttonPressedInside_ = true;
  Invalidate();
}

void TComboBox::MouseMove(TShiftState shift, int x, int y) {
  if (buttonPressed_) {
    const bool inside = ButtonRect().Contains({x, y});
    if (inside != buttonPressedInside_) {
      buttonPressedInside_ = inside;
      Invalidate();
    }
    return;
  }
  SetCursor(OnButton({x, y}) ? crArrow : crIBeam);
  TCustomEdit::MouseMove(shift, x, y);
}

void TComboBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!buttonPressed_) {
    TCustomEdit::MouseUp(button, shift, x, y);
    return;
  }
  if (button != TMouseButton::mbLeft) return;
  buttonPressed_ = false;
  Invalidate();
  // The list opens at the release: while it is open it holds the pointer, and the form must have
  // seen the button go up before that.
  if (ButtonRect().Contains({x, y})) SetDroppedDown(!DroppedDown());
}

void TComboBox::MouseCaptureLost() {
  if (buttonPressed_) {
    buttonPressed_ = false;
    Invalidate();
  }
  TCustomEdit::MouseCaptureLost();
}

void TComboBox::MouseWheel(TShiftState, int notches, int, int) {
  if (notches != 0 && !DroppedDown()) StepChoice(notches > 0 ? -1 : 1);
}

void TComboBox::Paint(TCanvas& canvas) {
  PaintEdit(canvas);
  const TRect r = ButtonRect();
  const bool down = buttonPressed_ && buttonPressedInside_;
  DrawButtonFace(canvas, r, down);
  const int shift = down ? 1 : 0;
  DrawArrowGlyph(canvas, (r.left + r.right - 1) / 2 + shift, (r.top + r.bottom - 1) / 2 + shift,
                 ZoomedArrowWidth(7, GlyphZoom(CurrentPPI())), TArrowDirection::Down,
                 Enabled() ? clBtnText : clGrayText);
}

// --- Screen readers ---------------------------------------------------------------------------------

void TComboBox::DescribeAccessible(platform::AccessibleInfo& info) const {
  TCustomEdit::DescribeAccessible(info);
  info.role = platform::AccessibleRole::ComboBox;
  info.states |= platform::kAccExpandable | platform::kAccHasPopup;
  if (DroppedDown()) info.states |= platform::kAccExpanded;
  info.actions = {"press"};
}

void TComboBox::DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const {
  info.role = platform::AccessibleRole::ListItem;
  info.name = AnsiToUtf8(items_.Strings(index));
  info.states = platform::kAccEnabled | platform::kAccVisible | platform::kAccSelectable;
  if (index == itemIndex_) info.states |= platform::kAccSelected;
  info.actions = {"click"};
}

bool TComboBox::DoAccessibleAction(int part, int action) {
  if (action != 0 || !Enabled()) return false;
  if (part < 0) {
    SetDroppedDown(!DroppedDown());
  } else {
    Choose(part);
  }
  return true;
}

}  // namespace vcl
