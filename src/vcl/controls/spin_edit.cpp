#include "vcl/controls/spin_edit.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/backend.h"
#include "runtime/sysutils.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/graphics/classic_paint.h"

namespace vcl {

const TClassInfo& TSpinEdit::StaticClass() {
  // The members of TCustomEdit are given with their types so that they convert to TSpinEdit's.
  static const TClassInfo info = TClassBuilder<TSpinEdit>("TSpinEdit", &TCustomEdit::StaticClass())
                                     .Property("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue)
                                     .Property("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue)
                                     .Property("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement)
                                     .Property("Value", &TSpinEdit::Value, &TSpinEdit::SetValue)
                                     .Property<bool>("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
                                     .Property<int>("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
                                     .Event<TNotifyEvent>("OnChange", &TCustomEdit::OnChange)
                                     .Creatable()
                                     .Build();
  return info;
}

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 121, 22);
  SetText("0");
}

TSpinEdit::~TSpinEdit() { StopRepeat(); }

// --- Value ----------------------------------------------------------------------------------------

std::int32_t TSpinEdit::Value() const {
  std::int32_t v = 0;
  return TryStrToInt(Text(), v) ? v : minValue_;
}

std::int32_t TSpinEdit::CheckValue(std::int64_t v) const {
  if (minValue_ != maxValue_) v = std::clamp<std::int64_t>(v, minValue_, maxValue_);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void TSpinEdit::SetValue(std::int32_t v) { SetText(std::to_string(Loading() ? v : CheckValue(v))); }

void TSpinEdit::Step(TSpinButton button) {
  if (ReadOnly()) {
    platform::Current().Beep();
    return;
  }
  const std::int64_t delta = button == TSpinButton::Up ? increment_ : -std::int64_t{increment_};
  if (!StillAlive(*this, [&] { SetValue(CheckValue(std::int64_t{Value()} + delta)); })) return;
  // The new number is selected, ready to be typed over.
  SelectAll();
}

void TSpinEdit::DoExit() {
  StopRepeat();
  if (!StillAlive(*this, [&] { TCustomEdit::DoExit(); })) return;
  // An integer outside the range goes back into it; any other text stays as typed.
  std::int32_t v = 0;
  if (TryStrToInt(Text(), v) && CheckValue(v) != v) SetValue(v);
}

// --- Keyboard ---------------------------------------------------------------------------------------

void TSpinEdit::KeyDown(int& key, TShiftState shift) {
  // Up and Down step with any keys held (Alt too), as the spin buttons do; they never move the caret.
  if (key == platform::kKeyUp || key == platform::kKeyDown) {
    if (!StillAlive(*this, [&] { TWinControl::KeyDown(key, shift); }) || key == 0) return;
    const bool up = key == platform::kKeyUp;
    key = 0;
    Step(up ? TSpinButton::Up : TSpinButton::Down);
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TSpinEdit::KeyPress(char& key) {
  const auto c = static_cast<unsigned char>(key);
  const bool accepted =
      (key >= '0' && key <= '9') || key == '+' || key == '-' || key == DecimalSeparator() || (c < 0x20 && key != '\r');
  if (!accepted) {
    key = 0;
    platform::Current().Beep();
    return;
  }
  TCustomEdit::KeyPress(key);
}

// --- Buttons --------------------------------------------------------------------------------------------

TRect TSpinEdit::ButtonsRect() const {
  // Inside the sunken edge, a pixel clear of its right and bottom.
  const int b = BorderWidth();
  const int width = kButtonWidth * GlyphZoom(CurrentPPI());
  return {Width() - b - 1 - width, b, Width() - b - 1, std::max(b, Height() - b - 1)};
}

TRect TSpinEdit::UpButtonRect() const {
  const TRect r = ButtonsRect();
  return {r.left, r.top, r.right, r.top + r.Height() / 2};
}

TRect TSpinEdit::DownButtonRect() const {
  const TRect r = ButtonsRect();
  return {r.left, r.top + r.Height() / 2, r.right, r.bottom};
}

TSpinEdit::TSpinButton TSpinEdit::ButtonAt(int x, int y) const {
  if (UpButtonRect().Contains({x, y})) return TSpinButton::Up;
  if (DownButtonRect().Contains({x, y})) return TSpinButton::Down;
  return TSpinButton::None;
}

TRect TSpinEdit::EditRect() const {
  TRect r = TCustomEdit::EditRect();
  r.right = std::max(r.left, std::min(r.right, ButtonsRect().left - 1));
  return r;
}

void TSpinEdit::StartRepeat(int delay) {
  if (!Application) return;
  repeatTimer_ = Application->SetTimer(delay, [this] {
    repeatTimer_ = 0;
    if (pressed_ == TSpinButton::None) return;
    // Off the button the repeat waits for the pointer to come back.
    if (!pressedInside_) {
      StartRepeat(kRepeatInterval);
      return;
    }
    if (StillAlive(*this, [&] { Step(pressed_); }) && pressed_ != TSpinButton::None && !repeatTimer_) {
      StartRepeat(kRepeatInterval);
    }
  });
}

void TSpinEdit::StopRepeat() {
  if (repeatTimer_ && Application) Application->KillTimer(repeatTimer_);
  repeatTimer_ = 0;
}

void TSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TSpinButton hit = ButtonAt(x, y);
  if (hit == TSpinButton::None) {
    TCustomEdit::MouseDown(button, shift, x, y);
    return;
  }
  if (button != TMouseButton::mbLeft || pressed_ != TSpinButton::None) return;
  pressed_ = hit;
  pressedInside_ = true;
  Invalidate();
  if (StillAlive(*this, [&] { Step(hit); }) && pressed_ != TSpinButton::None) StartRepeat(kRepeatDelay);
}

void TSpinEdit::MouseMove(TShiftState shift, int x, int y) {
  if (pressed_ != TSpinButton::None) {
    const bool inside = ButtonAt(x, y) == pressed_;
    if (inside != pressedInside_) {
      pressedInside_ = inside;
      Invalidate();
    }
    return;
  }
  // The buttons take the ordinary arrow; the text the I-beam.
  SetCursor(OnButton({x, y}) ? crArrow : crIBeam);
  TCustomEdit::MouseMove(shift, x, y);
}

void TSpinEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (pressed_ != TSpinButton::None) {
    if (button == TMouseButton::mbLeft) {
      pressed_ = TSpinButton::None;
      StopRepeat();
      Invalidate();
    }
    return;
  }
  TCustomEdit::MouseUp(button, shift, x, y);
}

void TSpinEdit::MouseCaptureLost() {
  // A held button would otherwise go on stepping with no release to stop it.
  if (pressed_ != TSpinButton::None) {
    pressed_ = TSpinButton::None;
    StopRepeat();
    Invalidate();
  }
  TCustomEdit::MouseCaptureLost();
}

void TSpinEdit::Paint(TCanvas& canvas) {
  PaintEdit(canvas);
  const TColor glyph = Enabled() ? clBtnText : clGrayText;
  for (TSpinButton b : {TSpinButton::Up, TSpinButton::Down}) {
    const TRect r = b == TSpinButton::Up ? UpButtonRect() : DownButtonRect();
    const bool down = pressed_ == b && pressedInside_;
    DrawButtonFace(canvas, r, down);
    const int shift = down ? 1 : 0;
    DrawArrowGlyph(canvas, (r.left + r.right - 1) / 2 + shift, (r.top + r.bottom - 1) / 2 + shift,
                   ZoomedArrowWidth(5, GlyphZoom(CurrentPPI())),
                   b == TSpinButton::Up ? TArrowDirection::Up : TArrowDirection::Down, glyph);
  }
}

// --- Screen readers ---------------------------------------------------------------------------------

void TSpinEdit::DescribeAccessible(platform::AccessibleInfo& info) const {
  TCustomEdit::DescribeAccessible(info);
  info.role = platform::AccessibleRole::SpinButton;
  info.value = platform::AccessibleValue{static_cast<double>(Value()), static_cast<double>(minValue_),
                                         static_cast<double>(maxValue_), static_cast<double>(increment_)};
}

bool TSpinEdit::SetAccessibleValue(double value) {
  if (ReadOnly() || !Enabled() || !(value == value)) return false;
  const double clamped = std::clamp(value, -2147483648.0, 2147483647.0);
  SetValue(CheckValue(static_cast<std::int64_t>(clamped)));
  return true;
}

void TSpinEdit::AnnounceTextChange() {
  const bool changed = Text() != AnnouncedText();
  TCustomEdit::AnnounceTextChange();
  if (changed && AccessibilityListening()) {
    NotifyAccessible(platform::AccessibleEvent::Kind::ValueChanged, TAccessibleTree::IdOf(*this));
  }
}

}  // namespace vcl
