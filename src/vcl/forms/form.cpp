#include "vcl/forms/form.h"

#include <algorithm>

#include "runtime/codepage.h"
#include "vcl/forms/application.h"
#include "vcl/forms/menu.h"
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

const TClassInfo& TCustomForm::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TCustomForm>("TCustomForm", &TCustomControl::StaticClass())
          .Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
          .Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition)
          .Property("AutoSize", &TCustomForm::AutoSize, &TCustomForm::SetAutoSize)
          .Property("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend)
          .Property("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue)
          .Property("TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor)
          .Property("TransparentColorValue", &TCustomForm::TransparentColorValue,
                    &TCustomForm::SetTransparentColorValue)
          .Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
          .Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled)
          .Event("OnCreate", &TCustomForm::OnCreate)
          .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
          .Event("OnClose", &TCustomForm::OnClose)
          .Build();
  return info;
}

const TClassInfo& TForm::StaticClass() {
  static const TClassInfo info("TForm", &TCustomForm::StaticClass());
  return info;
}

TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner) {
  // A form starts hidden; Show puts it on the screen.
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  BeginDestruction();
  DestroyNativeWindow();
}

void TCustomForm::SetAutoSize(bool v) {
  autoSize_ = v;
  if (v && !Loading()) FitToContents();
}

void TCustomForm::SetAlphaBlend(bool v) {
  alphaBlend_ = v;
  if (HasWindow()) platform::Current().SetOpacity(WindowId(), alphaBlend_ ? alphaBlendValue_ : 255);
}

void TCustomForm::SetAlphaBlendValue(std::uint8_t v) {
  alphaBlendValue_ = v;
  if (HasWindow() && alphaBlend_) platform::Current().SetOpacity(WindowId(), v);
}

void TCustomForm::SetTransparentColor(bool v) {
  transparentColor_ = v;
  lastShape_.clear();
  InvalidateRect(ClientRect());
}

void TCustomForm::SetTransparentColorValue(TColor v) {
  transparentColorValue_ = v;
  lastShape_.clear();
  InvalidateRect(ClientRect());
}

void TCustomForm::Loaded() {
  TCustomControl::Loaded();
  ScaleToScreen();
  if (autoSize_) FitToContents();
}

void TCustomForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
}

// The form fits the controls it shows, as far as they reach right and down.
void TCustomForm::FitToContents() {
  int right = 0;
  int bottom = 0;
  bool any = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
    any = true;
  }
  if (!any) return;
  SetBounds(Left(), Top(), std::max(right, ClientWidth()), std::max(bottom, ClientHeight()));
}

void TCustomForm::EnsureWindow() {
  if (HasWindow()) return;
  auto& backend = platform::Current();
  CreateNativeWindow(platform::WindowKind::Main);
  AnsiString title = Application && !Application->Title().empty() ? Application->Title() : Caption();
  backend.SetTitle(WindowId(), AnsiToUtf8(title));
  if (Application && !Application->Icon().Empty()) backend.SetIcon(WindowId(), Application->Icon().ToIconImage());
  backend.SetBounds(WindowId(), BoundsRect());
  backend.SetOpacity(WindowId(), alphaBlend_ ? alphaBlendValue_ : 255);
  picture_.SetSize(Width(), Height());
  InvalidateRect(ClientRect());
}

platform::WindowId TCustomForm::Handle() {
  EnsureWindow();
  return WindowId();
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::BringToFront() {
  if (HasWindow() && Visible()) platform::Current().Activate(WindowId());
}

void TCustomForm::VisibleChanged() {
  auto& backend = platform::Current();
  if (Visible()) {
    if (!shownOnce_) {
      shownOnce_ = true;
      if (autoSize_) FitToContents();
      if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter) {
        TRect screen = backend.PrimaryScreen();
        SetBounds(screen.left + (screen.Width() - Width()) / 2, screen.top + (screen.Height() - Height()) / 2, Width(),
                  Height());
      }
    }
    EnsureWindow();
    Flush();
    backend.Show(WindowId(), true);
    if (Screen) Screen->SetActiveForm(this);
  } else if (HasWindow()) {
    backend.Hide(WindowId());
    CancelCapture();
    buttonsHeld_ = 0;
  }
}

void TCustomForm::BoundsChanged() {
  if (!HasWindow()) return;
  if (!followingWindow_) platform::Current().SetBounds(WindowId(), BoundsRect());
  if (picture_.Width() != Width() || picture_.Height() != Height()) {
    picture_.SetSize(Width(), Height());
    lastShape_.clear();
    InvalidateRect(ClientRect());
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A close request that arrives while the close query runs (it may process messages) is the
  // same request.
  if (closing_) return;
  closing_ = true;
  TTracked<TCustomForm> self(this);
  bool canClose = CloseQuery();
  if (!self) return;
  closing_ = false;
  if (!canClose) return;
  if (OnClose) OnClose(this);
  if (!self) return;
  Hide();
  // Closing the main form ends the program, also when it closes while it is still being
  // created and has not yet become the main form.
  if (Application && (Application->MainForm() == this || Application->MainForm() == nullptr)) {
    Application->Terminate();
  }
}

void TCustomForm::DefaultHandler(TMessage& msg) {
  if (msg.Msg == WM_CLOSE) Close();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  if (control && (control->ParentForm() != this || !control->CanFocus())) return;
  TWinControl* old = activeControl_;
  activeControl_ = control;
  if (old) {
    TTracked<TWinControl> incoming(control);
    old->DoExit();
    if (control && !incoming) return;
    if (activeControl_ != control) return;  // the exit handler moved the focus elsewhere
  }
  if (control) control->DoEnter();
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

void TCustomForm::InvalidateRect(const TRect& r) {
  TRect clipped = r.Intersect(ClientRect());
  if (clipped.Empty()) return;
  dirty_ = dirty_.Union(clipped);
}

namespace {

void PaintChildren(TCanvas& canvas, const TWinControl* parent, TPoint origin, const TRect& clip) {
  for (TControl* c : parent->PaintOrder()) {
    if (!c->Visible()) continue;
    TRect r = c->BoundsRect().Offset(origin.x, origin.y);
    TRect visible = r.Intersect(clip);
    if (visible.Empty()) continue;
    canvas.SetOrigin({r.left, r.top});
    canvas.SetClip(visible);
    canvas.Pen() = TPen{};
    canvas.Brush() = TBrush{c->Color(), TBrushStyle::bsSolid};
    canvas.Font().Assign(c->FontRef());
    c->Paint(canvas);
    if (c->IsWindowed()) PaintChildren(canvas, static_cast<TWinControl*>(c), {r.left, r.top}, visible);
  }
}

}  // namespace

void TCustomForm::Flush() {
  if (!HasWindow() || !Visible() || (dirty_.Empty() && exposed_.Empty())) return;
  if (!dirty_.Empty()) {
    TCanvas& canvas = picture_.Canvas();
    canvas.SetOrigin({0, 0});
    canvas.SetClip(dirty_);
    canvas.Pen() = TPen{};
    canvas.Brush() = TBrush{Color(), TBrushStyle::bsSolid};
    canvas.FillRect(dirty_);
    PaintChildren(canvas, this, {0, 0}, dirty_);
    UpdateShape(dirty_);
  }
  const TRect presented = dirty_.Union(exposed_);
  dirty_ = {};
  exposed_ = {};
  platform::Current().Present(WindowId(), picture_.View(), presented);
}

// With a colour key, the pixels of that colour are neither shown nor clickable. Only the repainted
// area is compared with the shape last sent (a full scan costs more than the repaint of a box),
// and the shape goes out again only when a pixel of it changed.
void TCustomForm::UpdateShape(const TRect& area) {
  if (!transparentColor_) {
    if (!lastShape_.empty()) {
      lastShape_.clear();
      platform::Current().SetShape(WindowId(), nullptr);
    }
    return;
  }
  const int width = picture_.Width();
  const int height = picture_.Height();
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  TRect scan = area.Intersect({0, 0, width, height});
  bool changed = false;
  if (lastShape_.size() != size) {
    // Nothing sent for this size yet: 2 is neither inside nor outside, so every pixel counts.
    lastShape_.assign(size, 2);
    scan = {0, 0, width, height};
  }
  const std::uint32_t key = ColorToRGB(transparentColorValue_);
  const std::uint8_t kr = RedOf(key), kg = GreenOf(key), kb = BlueOf(key);
  for (int y = scan.top; y < scan.bottom; ++y) {
    const std::uint8_t* px = picture_.ScanLine(y) + 3 * scan.left;
    std::uint8_t* out = &lastShape_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    for (int x = scan.left; x < scan.right; ++x, px += 3) {
      const std::uint8_t inside = (px[0] == kb && px[1] == kg && px[2] == kr) ? 0 : 1;
      if (out[x] != inside) {
        out[x] = inside;
        changed = true;
      }
    }
  }
  if (!changed) return;
  platform::ShapeMask mask;
  mask.width = width;
  mask.height = height;
  mask.inside = lastShape_;
  platform::Current().SetShape(WindowId(), &mask);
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

void TCustomForm::CursorChanged(TControl* control) {
  if (HasWindow() && (control == hover_ || control == this)) SetHover(hover_, true);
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
      break;
    case T::FocusOut:
      active_ = false;
      if (activeControl_) activeControl_->Invalidate();
      if (Application) Application->CancelHint();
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

void TCustomForm::FollowWindow(TPoint origin) {
  if (origin.x == Left() && origin.y == Top()) return;
  followingWindow_ = true;
  SetBounds(origin.x, origin.y, Width(), Height());
  followingWindow_ = false;
}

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

}  // namespace vcl
