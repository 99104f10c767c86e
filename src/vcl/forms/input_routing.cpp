// Where the mouse and the keyboard go. An event passes, in this order, through
//   1. the backend (platform::Backend::WaitEvent), which reports it for one of its windows;
//   2. the application (TApplication::DispatchEvent), which hands it to the object that owns that
//      window, or drops it;
//   3. that window: a form (here), a pop-up surface (menus, drop-down lists: popup_surface.cpp)
//      or the hint window;
//   4. the form (HandleEvent), which sorts mouse, keys, focus, closing, exposure, moves, the tray;
//   5. a control. The mouse goes to the control that took the capture with the first button
//      held, else to the enabled control under the pointer (ControlAt), else to the form; the
//      wheel goes to the focused control first. Keys go to the focused control (ActiveControl),
//      but for Tab and the context-menu keys, which the form acts on itself; while a modal pop-up
//      is open, the pop-up takes the keys, and the pointer is grabbed to its window.
// Capture, hover and focus are tracked references: any handler may free their control, or the form.
#include <algorithm>
#include <vector>

#include "runtime/codepage.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/application.h"
#include "vcl/forms/form.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"
#include "vcl/forms/popup_surface.h"
#include "vcl/forms/tray_messages.h"

namespace vcl {

namespace {

platform::CursorShape ShapeOf(TCursor cursor) {
  switch (cursor) {
    case crIBeam:
      return platform::CursorShape::IBeam;
    case crHandPoint:
      return platform::CursorShape::HandPoint;
    case crHelp:
      return platform::CursorShape::Help;
    case crHourGlass:
      return platform::CursorShape::Wait;
    default:
      return platform::CursorShape::Arrow;
  }
}

TShiftState ShiftOf(unsigned state, bool doubleClick) {
  TShiftState s;
  if (state & platform::kShift) s.Include(TShiftStateItem::ssShift);
  if (state & platform::kCtrl) s.Include(TShiftStateItem::ssCtrl);
  if (state & platform::kAlt) s.Include(TShiftStateItem::ssAlt);
  if (state & platform::kLeftButton) s.Include(TShiftStateItem::ssLeft);
  if (state & platform::kRightButton) s.Include(TShiftStateItem::ssRight);
  if (state & platform::kMiddleButton) s.Include(TShiftStateItem::ssMiddle);
  if (doubleClick) s.Include(TShiftStateItem::ssDouble);
  return s;
}

TMouseButton ButtonOf(platform::MouseButton b) {
  switch (b) {
    case platform::MouseButton::Right:
      return TMouseButton::mbRight;
    case platform::MouseButton::Middle:
      return TMouseButton::mbMiddle;
    default:
      return TMouseButton::mbLeft;
  }
}

// Every focusable control below `parent`, in tab order, depth first.
void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& out) {
  for (TWinControl* w : parent->TabList()) {
    out.push_back(w);
    CollectTabOrder(w, out);
  }
}

}  // namespace

// --- Window -> form -----------------------------------------------------------------------------

void TCustomForm::HandleEvent(const platform::Event& event) {
  using T = platform::Event::Type;
  switch (event.type) {
    case T::MouseDown:
    case T::MouseUp:
    case T::MouseMove:
    case T::MouseWheel:
      MouseEvent(event);
      break;
    case T::MouseLeave:
      if (!capture_) SetHover(nullptr);
      if (Application) Application->HintMouseMessage(nullptr, event.screenPos);
      break;
    case T::KeyDown:
    case T::KeyUp:
      KeyEvent(event);
      break;
    case T::FocusIn:
      active_ = true;
      if (Screen) Screen->SetActiveForm(this);
      if (activeControl_) activeControl_->Invalidate();
      if (AccessibilityListening()) {
        NotifyAccessible(platform::AccessibleEvent::Kind::WindowActivated, TAccessibleTree::IdOf(*this));
        if (activeControl_) AnnounceFocus(*activeControl_);
      }
      break;
    case T::FocusOut:
      active_ = false;
      if (activeControl_) activeControl_->Invalidate();
      LeftBehind();
      if (AccessibilityListening()) {
        NotifyAccessible(platform::AccessibleEvent::Kind::WindowDeactivated, TAccessibleTree::IdOf(*this));
      }
      break;
    case T::Hidden:
      LeftBehind();
      break;
    case T::CloseRequest:
      Close();
      break;
    case T::Expose:
      // The kept picture is up to date but for what is dirty anyway: shown again, not repainted.
      exposed_ = exposed_.Union(event.area.Intersect(ClientRect()));
      break;
    case T::Moved:
      FollowWindow(event.pos);
      break;
    case T::TrayNotify:
      // An icon of this window reports as the message registered for it, if any.
      if (std::uint32_t msg = TrayCallbackMessage(WindowId(), event.trayId)) {
        TMessage message{msg, static_cast<std::intptr_t>(event.trayId), event.trayCode};
        Dispatch(message);
      }
      break;
    default:
      break;
  }
}

// The user went to another window, or this one went off the screen: an open list or menu closes
// as for a press outside it, which also gives the pointer back, and a hint goes.
void TCustomForm::LeftBehind() {
  if (!Application) return;
  if (auto* popup = dynamic_cast<TPopupSurface*>(Application->ModalPopup())) popup->Deactivated();
  Application->CancelHint();
}

void TCustomForm::FollowWindow(TPoint origin) {
  if (origin.x == Left() && origin.y == Top()) return;
  followingWindow_ = true;
  SetBounds(origin.x, origin.y, Width(), Height());
  followingWindow_ = false;
}

// --- Mouse -------------------------------------------------------------------------------------

void TCustomForm::MouseEvent(const platform::Event& event) {
  using T = platform::Event::Type;
  // The event tells where the window was when it happened, which a move we asked for may not
  // have reached yet: a drag converts its points with the window's place at that moment.
  FollowWindow({event.screenPos.x - event.pos.x, event.screenPos.y - event.pos.y});
  TPoint p = event.pos;
  bool doubleClick = event.type == T::MouseDown && event.clicks >= 2;
  TShiftState shift = ShiftOf(event.state, doubleClick);

  if (event.type == T::MouseWheel) {
    TControl* focused = activeControl_;
    TControl* target = focused ? focused : ControlAt(p);
    if (target) {
      TPoint q = PointIn(target, p);
      target->MouseWheel(shift, event.wheel, q.x, q.y);
    }
    return;
  }

  TControl* held = capture_;
  TControl* target = held ? held : ControlAt(p);
  TControl* receiver = target ? target : this;
  TPoint q = PointIn(receiver, p);
  // Any handler below may free the receiver or the whole form.
  TTracked<TCustomForm> formAlive(this);
  TTracked<TControl> alive(receiver);

  switch (event.type) {
    case T::MouseDown: {
      if (Application) Application->CancelHint();
      unsigned bit = platform::StateBitOf(event.button);
      if (buttonsHeld_ == 0) capture_ = target;
      buttonsHeld_ |= bit;
      if (auto* w = dynamic_cast<TWinControl*>(receiver); w && w != this && w->CanFocus() && w->TakesFocusOnPress(q)) {
        TWinControl* focus = w->FocusTarget();
        if (focus && focus->TabStop()) focus->SetFocus();
        if (!alive || !formAlive) return;
      }
      TMouseButton button = ButtonOf(event.button);
      receiver->MouseDown(button, shift, q.x, q.y);
      if (doubleClick && alive && button == TMouseButton::mbLeft) receiver->DblClick();
      break;
    }
    case T::MouseUp: {
      unsigned bit = platform::StateBitOf(event.button);
      buttonsHeld_ &= ~bit;
      if (buttonsHeld_ == 0) capture_ = nullptr;
      receiver->MouseUp(ButtonOf(event.button), shift, q.x, q.y);
      if (!formAlive) return;
      if (event.button == platform::MouseButton::Right && buttonsHeld_ == 0 && Visible()) {
        // The context menu belongs to whatever lies under the pointer at the release.
        TControl* under = ControlAt(p);
        ShowContextMenu(under, event.screenPos);
      }
      break;
    }
    case T::MouseMove:
      if (!capture_) SetHover(target);
      receiver->MouseMove(shift, q.x, q.y);
      // The move handler may have destroyed the control under the pointer (or the form).
      if (formAlive && alive && Application && !capture_) {
        Application->HintMouseMessage(target ? target : this, event.screenPos);
      }
      break;
    default:
      break;
  }
}

TControl* TCustomForm::ControlAt(TPoint formPoint) const {
  TControl* result = nullptr;
  const TWinControl* parent = this;
  TPoint p = formPoint;
  while (TControl* c = parent->ControlAtPos(p, false)) {
    result = c;
    if (!c->IsWindowed()) break;
    p = {p.x - c->Left(), p.y - c->Top()};
    parent = static_cast<const TWinControl*>(c);
  }
  return result;
}

TPoint TCustomForm::PointIn(const TControl* control, TPoint formPoint) const {
  if (!control || control == this) return formPoint;
  TPoint o = control->FormOrigin();
  return {formPoint.x - o.x, formPoint.y - o.y};
}

void TCustomForm::SetHover(TControl* control, bool force) {
  if (control == hover_ && !force) return;
  if (control != hover_) {
    TControl* old = hover_;
    hover_ = control;
    if (old) old->MouseLeave();
    if (control && hover_ == control) control->MouseEnter();
  }
  TCursor cursor = crDefault;
  TControl* under = hover_;
  for (TControl* c = under ? under : this; c && cursor == crDefault; c = c->Parent()) cursor = c->Cursor();
  platform::Current().SetCursor(WindowId(), ShapeOf(cursor));
}

void TCustomForm::CursorChanged(TControl* control) {
  if (HasWindow() && (control == hover_ || control == this)) SetHover(hover_, true);
}

void TCustomForm::CancelCapture() {
  TControl* holder = capture_;
  capture_ = nullptr;
  if (holder) holder->MouseCaptureLost();
}

void TCustomForm::ControlWithdrawn(TControl* control) {
  // A hidden container takes its children with it.
  auto inside = [control](TControl* c) {
    for (; c; c = c->Parent()) {
      if (c == control) return true;
    }
    return false;
  };
  if (inside(capture_)) CancelCapture();
  if (inside(hover_)) hover_ = nullptr;
  if (inside(activeControl_)) {
    TWinControl* focused = activeControl_;
    activeControl_ = nullptr;
    focused->FocusRemoved();
  }
}

void TCustomForm::ShowContextMenu(TControl* control, TPoint screen) {
  for (TControl* c = control ? control : this; c; c = c->Parent()) {
    if (c->ShowsOwnContextMenu(screen)) {
      c->ContextMenu(screen);
      return;
    }
    if (TPopupMenu* menu = c->PopupMenu()) {
      menu->SetPopupComponent(control ? control : this);
      menu->Popup(screen.x, screen.y);
      return;
    }
  }
}

// --- Keyboard and focus ------------------------------------------------------------------------

void TCustomForm::KeyEvent(const platform::Event& event) {
  using T = platform::Event::Type;
  if (Application && Application->ModalPopup()) {
    if (event.type == T::KeyDown) {
      if (auto* popup = dynamic_cast<TPopupSurface*>(Application->ModalPopup())) popup->KeyDown(event.key, event.state);
    }
    return;
  }
  if (event.type == T::KeyDown && Application) Application->CancelHint();
  TShiftState shift = ShiftOf(event.state, false);
  int key = event.key;
  TWinControl* target = activeControl_;

  if (event.type == T::KeyUp) {
    if (target) target->KeyUp(key, shift);
    return;
  }

  bool ctrl = (event.state & platform::kCtrl) != 0;
  bool alt = (event.state & platform::kAlt) != 0;
  bool shiftKey = (event.state & platform::kShift) != 0;
  if (key == platform::kKeyTab && !ctrl && !alt && (!target || !target->WantsTab())) {
    SelectNext(!shiftKey);
    return;
  }
  if (!target) return;
  if (key == platform::kKeyApps || (key == platform::kKeyF10 && shiftKey)) {
    TPoint screen = target->ClientToScreen({2, target->Height() / 2});
    ShowContextMenu(target, screen);
    // Opened from the keyboard: the arrow keys, and a screen reader's focus, start on the first item.
    if (auto* menu = Application ? dynamic_cast<TMenuPopup*>(Application->ModalPopup()) : nullptr) {
      menu->HighlightFirst();
    }
    return;
  }

  TTracked<TWinControl> alive(target);
  target->KeyDown(key, shift);
  // A key without a code of its own ('-', '.', ',' on some keyboards) still types its text;
  // only a handler that cleared a real code eats the key.
  if (!alive || (key == 0 && event.key != 0)) return;

  if (ctrl && !alt && key >= 'A' && key <= 'Z') {
    char c = static_cast<char>(key - 'A' + 1);
    target->KeyPress(c);
  } else if (!event.text.empty()) {
    target->TypeText(Utf8ToAnsi(event.text));
  } else if (key == platform::kKeyBack || key == platform::kKeyReturn || key == platform::kKeyEscape) {
    char c = static_cast<char>(key);
    target->KeyPress(c);
  }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  if (control && (control->ParentForm() != this || !control->CanFocus())) return;
  TWinControl* old = activeControl_;
  activeControl_ = control;
  if (old) {
    if (AccessibilityListening()) NotifyAccessibleState(old->AccessibleFocusId(), platform::kAccFocused, false);
    TTracked<TWinControl> incoming(control);
    old->DoExit();
    if (control && !incoming) return;
    if (activeControl_ != control) return;  // the exit handler moved the focus elsewhere
  }
  if (!control) return;
  TTracked<TWinControl> entered(control);
  control->DoEnter();
  if (entered && activeControl_ == control && active_) AnnounceFocus(*control);
}

void TCustomForm::AnnounceFocus() {
  if (active_ && activeControl_) AnnounceFocus(*activeControl_);
}

// Screen readers follow the focus by this event; a window without the keyboard has none.
void TCustomForm::AnnounceFocus(const TWinControl& control) {
  if (!AccessibilityListening()) return;
  NotifyAccessible(platform::AccessibleEvent::Kind::Focus, control.AccessibleFocusId());
}

void TCustomForm::SelectNext(bool forward) {
  std::vector<TWinControl*> order;
  CollectTabOrder(this, order);
  std::vector<TWinControl*> stops;
  for (TWinControl* w : order) {
    if (w->TabStop() && w->CanFocus()) stops.push_back(w);
  }
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), activeControl_);
  TWinControl* next;
  if (it == stops.end()) {
    next = forward ? stops.front() : stops.back();
  } else if (forward) {
    next = (it + 1 == stops.end()) ? stops.front() : *(it + 1);
  } else {
    next = (it == stops.begin()) ? stops.back() : *(it - 1);
  }
  next->SetFocus();
}

}  // namespace vcl
