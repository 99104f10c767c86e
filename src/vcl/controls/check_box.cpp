#include "vcl/controls/check_box.h"

#include <algorithm>

#include "platform/backend.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/form.h"
#include "vcl/graphics/classic_paint.h"
#include "vcl/graphics/draw_text.h"

namespace vcl {

namespace {
// The caption starts this far right of the box's left edge.
int CaptionLeft(int zoom) { return (kCheckBoxSize + 4) * zoom; }
}  // namespace

const TClassInfo& TCheckBox::StaticClass() {
  static const TClassInfo info = TClassBuilder<TCheckBox>("TCheckBox", &TWinControl::StaticClass())
                                     .Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked)
                                     .Property("State", &TCheckBox::State, &TCheckBox::SetState)
                                     .Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed)
                                     .Creatable()
                                     .Build();
  return info;
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
  SetParentColor(true);
  SetTabStop(true);
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  const bool wasChecked = Checked();
  state_ = state;
  Invalidate();
  if (Checked() != wasChecked && AccessibilityListening()) {
    NotifyAccessibleState(TAccessibleTree::IdOf(*this), platform::kAccChecked, Checked());
  }
  if (!Loading()) TControl::Click();
}

void TCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      SetState(TCheckBoxState::cbUnchecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbChecked);
      break;
  }
}

void TCheckBox::Click() { Toggle(); }

void TCheckBox::SetPushed(bool on) {
  if (on == pushed_) return;
  pushed_ = on;
  Invalidate();
}

// The classic check box, step by step (the form has already focused it on the press):
//   left press                      -> held, drawn pushed; OnMouseDown
//   move while held                 -> drawn pushed only while the pointer is inside; OnMouseMove
//   left release inside, while held -> toggle and OnClick (through Click), then OnMouseUp
//   left release outside            -> no change; OnMouseUp
//   Space down while focused        -> drawn pushed
//   Space up after that             -> toggle and OnClick
//   focus lost meanwhile            -> neither toggles
void TCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    mouseHeld_ = true;
    SetPushed(true);
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCheckBox::MouseMove(TShiftState shift, int x, int y) {
  if (mouseHeld_) SetPushed(ClientRect().Contains({x, y}));
  TWinControl::MouseMove(shift, x, y);
}

void TCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    mouseHeld_ = false;
    SetPushed(false);
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TCheckBox::MouseCaptureLost() {
  mouseHeld_ = false;
  SetPushed(false);
  TWinControl::MouseCaptureLost();
}

void TCheckBox::KeyDown(int& key, TShiftState shift) {
  if (!StillAlive(*this, [&] { TWinControl::KeyDown(key, shift); })) return;
  if (key == platform::kKeySpace && !mouseHeld_) {
    spaceHeld_ = true;
    SetPushed(true);
  }
}

void TCheckBox::KeyUp(int& key, TShiftState shift) {
  if (!StillAlive(*this, [&] { TWinControl::KeyUp(key, shift); })) return;
  if (key == platform::kKeySpace && spaceHeld_) {
    spaceHeld_ = false;
    SetPushed(false);
    Toggle();
  }
}

void TCheckBox::DoExit() {
  spaceHeld_ = false;
  SetPushed(false);
  TWinControl::DoExit();
}

TRect TCheckBox::CaptionRect(TCanvas& canvas) const {
  const int left = CaptionLeft(GlyphZoom(CurrentPPI()));
  TRect r{left, 0, left, 0};
  DrawTextAnsi(canvas, Caption(), r, DT_CALCRECT | DT_SINGLELINE);
  const int top = (Height() - r.Height()) / 2;
  return {r.left, top, std::min(r.right, Width()), top + r.Height()};
}

void TCheckBox::Paint(TCanvas& canvas) {
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  TCheckGlyphState glyph = TCheckGlyphState::Unchecked;
  if (state_ == TCheckBoxState::cbChecked) glyph = TCheckGlyphState::Checked;
  if (state_ == TCheckBoxState::cbGrayed) glyph = TCheckGlyphState::Grayed;
  const int zoom = GlyphZoom(CurrentPPI());
  DrawCheckGlyph(canvas, 0, (Height() - kCheckBoxSize * zoom) / 2, glyph, pushed_, Enabled(), zoom);
  canvas.Font().Assign(FontRef());
  const TRect text = CaptionRect(canvas);
  DrawControlText(canvas, text, Caption(), DT_SINGLELINE, Enabled());
  TCustomForm* form = ParentForm();
  if (Focused() && form && form->Active()) {
    DrawFocusRect(canvas, TRect{text.left - 1, text.top - 1, text.right + 1, text.bottom + 1}.Intersect(ClientRect()));
  }
}

// --- Screen readers ---------------------------------------------------------------------------------

void TCheckBox::DescribeAccessible(platform::AccessibleInfo& info) const {
  TWinControl::DescribeAccessible(info);
  info.role = platform::AccessibleRole::CheckBox;
  info.states |= platform::kAccCheckable;
  if (Checked()) info.states |= platform::kAccChecked;
  info.actions = {"click"};
}

bool TCheckBox::DoAccessibleAction(int part, int action) {
  if (part >= 0 || action != 0 || !Enabled()) return false;
  Click();
  return true;
}

}  // namespace vcl
