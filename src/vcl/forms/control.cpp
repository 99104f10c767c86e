/*
 * Implements the behaviour that controls share: place in a tree of parents, repaint requests,
 * inherited font and colour, mouse and key events, focus, accessibility data and scaling to
 * another resolution. Setters store the value, mark the affected area through Invalidate, which
 * climbs to the form at the root of the tree, and then run a hook or pass the change to the
 * children. Font changes travel down by way of the font's OnChange, colour changes by direct
 * calls. Children are held as plain pointers in controls_, so parent_ and that list must change
 * together, as SetParent and the destructors see to. Scaling works from a stored base and must end
 * with ScaleSettled.
 */
#include "vcl/forms/control.h"

#include <algorithm>
#include <cstdint>

#include "runtime/codepage.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/application.h"
#include "vcl/forms/form.h"
#include "vcl/forms/menu.h"

namespace vcl {

// Reads a cursor from a layout value, either as a number or as one of the listed names. A number
// is cast without being compared with the list, names must match in case, and out stays untouched
// when the result is false.
bool FromLayout(const TLayoutValue& v, TCursor& out) {
  static const std::vector<std::pair<std::string_view, TCursor>> kNames = {
      {"crDefault", crDefault},     {"crArrow", crArrow}, {"crIBeam", crIBeam},
      {"crHourGlass", crHourGlass}, {"crHelp", crHelp},   {"crHandPoint", crHandPoint}};
  if (v.kind == TLayoutValue::Kind::Integer) {
    out = static_cast<TCursor>(v.integer);
    return true;
  }
  if (v.kind != TLayoutValue::Kind::Ident) return false;
  for (const auto& [name, cursor] : kNames) {
    if (name == v.text) {
      out = cursor;
      return true;
    }
  }
  return false;
}

// --- TControl -------------------------------------------------------------------------------------

const TClassInfo& TControl::StaticClass() {
  // Built on the first call and linked to the parent class's info. Caption and Text are two names
  // for one value, since SetCaption goes through SetText. Pointers to virtual members still
  // dispatch to overrides, so a subclass that overrides SetText is reached through these entries.
  static const TClassInfo info =
      TClassBuilder<TControl>("TControl", &TComponent::StaticClass())
          .Property("Left", &TControl::Left, &TControl::SetLeft)
          .Property("Top", &TControl::Top, &TControl::SetTop)
          .Property("Width", &TControl::Width, &TControl::SetWidth)
          .Property("Height", &TControl::Height, &TControl::SetHeight)
          .Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
          .Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
          .Property("Visible", &TControl::Visible, &TControl::SetVisible)
          .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled)
          .Property("Caption", &TControl::Caption, &TControl::SetCaption)
          .Property("Text", &TControl::Text, &TControl::SetText)
          .Object("Font", &TControl::Font)
          .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
          .Property("Color", &TControl::Color, &TControl::SetColor)
          .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
          .Property("Hint", &TControl::Hint, &TControl::SetHint)
          .Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
          .Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
          .Property("Cursor", &TControl::Cursor, &TControl::SetCursor)
          .Reference("PopupMenu", &TControl::SetPopupMenu)
          .Event("OnClick", &TControl::OnClick)
          .Event("OnDblClick", &TControl::OnDblClick)
          .Event("OnMouseDown", &TControl::OnMouseDown)
          .Event("OnMouseUp", &TControl::OnMouseUp)
          .Event("OnMouseMove", &TControl::OnMouseMove)
          .Build();
  return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Connects the font to the control: a change made directly on the object that Font() hands out
  // arrives in FontChanged, which is virtual, so windowed controls can pass it on to their
  // children.
  font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  // Whoever remembers this control (focus, capture, hover, the hint) holds a tracked reference,
  // which reads null from here on.
  BeginDestruction();
  // The parent holds a plain pointer in controls_, which would dangle if it were not removed here.
  if (parent_) parent_->RemoveControl(this);
}

// Moves the control between parents, or detaches it when parent is null. Invalidate runs on both
// sides of the change because it finds the form and the position through parent_: the first call
// marks the old place, the last one the new.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  Invalidate();
  if (parent_) {
    // Leaving its form (alone or with a container that goes): the form forgets it.
    TCustomForm* form = ParentForm();
    // Runs while parent_ is still the old one. A move between two containers of the same form is
    // no withdrawal, so the form is not told to forget the control then.
    if (form && (!parent || parent->ParentForm() != form)) form->ControlWithdrawn(this);
    parent_->RemoveControl(this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->InsertControl(this);
    // parent_ has to be set by now, as both calls copy from it and return at once without a
    // parent.
    if (parentFont_) ParentFontChanged();
    if (parentColor_) ParentColorChanged();
  }
  Invalidate();
}

// The setters for position and size end here. Negative sizes become 0, and unchanged bounds cause
// neither a repaint nor BoundsChanged. Both the old and the new rectangle are marked, so that the
// area left behind is painted again.
void TControl::SetBounds(int left, int top, int width, int height) {
  TRect r{left, top, left + std::max(0, width), top + std::max(0, height)};
  if (r == bounds_) return;
  Invalidate();
  bounds_ = r;
  Invalidate();
  BoundsChanged();
}

// Adds whatever the outer width has beyond the client width. ClientRect in this class spans the
// whole control, so that difference is 0 and the width becomes v.
void TControl::SetClientWidth(int v) { SetWidth(v + Width() - ClientWidth()); }

void TControl::SetClientHeight(int v) { SetHeight(v + Height() - ClientHeight()); }

// Sums the offsets up to, but not including, the topmost control, whose Left and Top are a screen
// position. A button at (10, 20) in a panel at (100, 50) on a form gives (110, 70).
TPoint TControl::FormOrigin() const {
  TPoint p{0, 0};
  for (const TControl* c = this; c && c->parent_; c = c->parent_) {
    p.x += c->Left();
    p.y += c->Top();
  }
  return p;
}

// Adds the topmost control's own place to FormOrigin: with the form at (300, 200), an origin of
// (110, 70) in the form becomes (410, 270) on the screen.
TPoint TControl::ClientOrigin() const {
  TPoint origin = FormOrigin();
  const TControl* top = this;
  while (top->parent_) top = top->parent_;
  // The form's own Left and Top are its client area's place on the screen.
  return {origin.x + top->Left(), origin.y + top->Top()};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.x + o.x, p.y + o.y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.x - o.x, p.y - o.y};
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  Invalidate();
  visible_ = v;
  Invalidate();
  VisibleChanged();
  if (!v) {
    // visible_ is already false here, so Showing and CanFocus answer no for this control and
    // everything inside it while the form and then Application react.
    if (TCustomForm* form = ParentForm()) form->ControlWithdrawn(this);
    if (Application) Application->ControlHidden(this);
  }
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

// --- Screen readers ---------------------------------------------------------------------------------

void TControl::DescribeAccessible(platform::AccessibleInfo& info) const {
  info.role = platform::AccessibleRole::Panel;
  info.name = AnsiToUtf8(Caption());
  bool enabled = true;
  // A control inside a disabled container is reported as disabled, although its own Enabled() may
  // still be true.
  for (const TControl* c = this; c; c = c->parent_) enabled = enabled && c->enabled_;
  if (enabled) info.states |= platform::kAccEnabled;
  if (visible_) info.states |= platform::kAccVisible;
  const TCustomForm* form = ParentForm();
  // Showing() is also true for a visible control that is in no form, hence the separate test for
  // one.
  if (Showing() && form && form->Visible()) info.states |= platform::kAccShowing;
}

TRect TControl::AccessibleScreenRect() const {
  const TCustomForm* form = ParentForm();
  if (!Showing() || !form || !form->Visible()) return {};
  const TPoint origin = ClientOrigin();
  return Bounds(origin.x, origin.y, Width(), Height());
}

platform::AccessibleId TControl::AccessibleFocusId() const { return TAccessibleTree::IdOf(*this); }

void TWinControl::DescribeAccessible(platform::AccessibleInfo& info) const {
  TControl::DescribeAccessible(info);
  if (TabStop() && CanFocus()) info.states |= platform::kAccFocusable;
  if (Focused()) info.states |= platform::kAccFocused;
}

bool TWinControl::FocusAccessible() {
  // SetFocus does not ask CanFocus itself, so the check is made here and its outcome reported to
  // the caller.
  if (!CanFocus()) return false;
  SetFocus();
  return true;
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
}

void TControl::SetText(const AnsiString& text) {
  if (text == text_) return;
  text_ = text;
  Invalidate();
  TextChanged();
}

// Switching it on copies the parent's font at once, or on the next SetParent if there is no parent
// yet. Switching it off leaves the font as it is.
void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v && parent_) ParentFontChanged();
}

void TControl::SetColor(TColor c) {
  // Cleared before the comparison: assigning the colour the control already has still detaches it
  // from its parent's colour.
  parentColor_ = false;
  if (c == color_) return;
  color_ = c;
  Invalidate();
  // The list of children exists in TWinControl alone, hence the cast. Children with ParentColor
  // off keep their colour.
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentColorChanged();
  }
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v && parent_) ParentColorChanged();
}

void TControl::SetShowHint(bool v) {
  showHint_ = v;
  parentShowHint_ = false;
}

void TControl::SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

void TControl::SetParentShowHint(bool v) { parentShowHint_ = v; }

// Climbs while ParentShowHint is on and stops at the first control that has it off. The topmost
// control's own ShowHint decides if none does, whatever its ParentShowHint says.
bool TControl::EffectiveShowHint() const {
  const TControl* c = this;
  while (c->parentShowHint_ && c->parent_) c = c->parent_;
  return c->showHint_;
}

void TControl::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  if (TCustomForm* form = ParentForm()) form->CursorChanged(this);
}

// Translates the control's area into form coordinates and hands it to the form. A control without
// a parent has something to mark only if it is a form itself; a tree that does not end in a form
// is ignored.
void TControl::Invalidate() {
  if (!parent_) {
    if (auto* form = dynamic_cast<TCustomForm*>(this)) form->InvalidateRect(ClientRect());
    return;
  }
  TCustomForm* form = ParentForm();
  if (!form) return;
  TPoint o = FormOrigin();
  form->InvalidateRect({o.x, o.y, o.x + Width(), o.y + Height()});
}

void TControl::Paint(TCanvas&) {}

// The topmost control if that is a form, otherwise null. A form without a parent returns itself.
TCustomForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Set before the handler runs, so that a handler which ends the press, by way of
  // MouseCaptureLost, has the last word.
  if (button == TMouseButton::mbLeft) clickPending_ = true;
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // A click comes first, then the release, as in the classic controls.
  if (button == TMouseButton::mbLeft && clickPending_) {
    // Cleared before Click and also for a release outside. On a control 75 wide, a release at x =
    // 80 makes no click but still raises OnMouseUp.
    clickPending_ = false;
    if (ClientRect().Contains({x, y})) {
      // A click handler may destroy this control; OnMouseUp is a member and must not be touched
      // after that.
      if (!StillAlive(*this, [&] { Click(); })) return;
    }
  }
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::FontChanged() {
  // A font of its own: the control no longer follows its parent's.
  if (!followingParent_) parentFont_ = false;
  // While loading, the size is left alone; Loaded calls AdjustSize once the properties are in
  // place.
  if (!Loading()) AdjustSize();
  Invalidate();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  // Assign can raise the font's OnChange, which ends in FontChanged. The flag tells it that this
  // is the parent's font arriving; without it the first copy would switch ParentFont off.
  followingParent_ = true;
  font_.Assign(parent_->font_);
  followingParent_ = false;
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  color_ = parent_->color_;
  Invalidate();
}

void TControl::Loaded() {
  TComponent::Loaded();
  AdjustSize();
}

// Counts the owner's loading too, so a control that has finished its own waits for the component
// that owns it.
bool TControl::Loading() const {
  if (IsLoading()) return true;
  return Owner() && Owner()->IsLoading();
}

// --- TWinControl ----------------------------------------------------------------------------------

const TClassInfo& TWinControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<TWinControl>("TWinControl", &TControl::StaticClass())
                                     .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
                                     .Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
                                     .Event("OnEnter", &TWinControl::OnEnter)
                                     .Event("OnExit", &TWinControl::OnExit)
                                     .Event("OnKeyDown", &TWinControl::OnKeyDown)
                                     .Event("OnKeyUp", &TWinControl::OnKeyUp)
                                     .Event("OnKeyPress", &TWinControl::OnKeyPress)
                                     .Build();
  return info;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children owned by someone else stay alive but lose their parent.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

// Takes a child component into the control tree if it is a control; for others it returns false
// and changes nothing.
bool TWinControl::AdoptChild(TComponent* child) {
  auto* control = dynamic_cast<TControl*>(child);
  if (!control) return false;
  control->SetParent(this);
  return true;
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->tabOrder_ < 0) {
    // The new control is already in controls_, so TabList counts it and the result is the number
    // of windowed children before it: the third one gets 2. An order set earlier, 0 or more, is
    // kept.
    w->tabOrder_ = static_cast<int>(TabList().size()) - 1;
  }
}

void TWinControl::RemoveControl(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it != controls_.end()) controls_.erase(it);
}

// Two passes keep the insertion order within each group. ControlAtPos walks the result backwards,
// so what is painted last is hit first.
std::vector<TControl*> TWinControl::PaintOrder() const {
  std::vector<TControl*> order;
  order.reserve(controls_.size());
  for (TControl* c : controls_) {
    if (!c->IsWindowed()) order.push_back(c);
  }
  for (TControl* c : controls_) {
    if (c->IsWindowed()) order.push_back(c);
  }
  return order;
}

// Looks at direct children only, with p in this control's client coordinates. A child that is
// filtered out does not block the point: one beneath it can still be found.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWindowed) const {
  std::vector<TControl*> order = PaintOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || (!allowDisabled && !c->Enabled()) || (!allowWindowed && c->IsWindowed())) continue;
    if (c->BoundsRect().Contains(p)) return c;
  }
  return nullptr;
}

void TWinControl::SetTabOrder(int order) { tabOrder_ = order; }

// Lists windowed children whatever their TabStop or visibility, which the numbering in
// InsertControl relies on. The stable sort keeps children with equal TabOrder in insertion order.
std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : controls_) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) list.push_back(w);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  return list;
}

bool TWinControl::Focused() const {
  TCustomForm* form = ParentForm();
  return form && form->ActiveControl() == this;
}

bool TWinControl::CanFocus() const { return Showing() && Enabled() && ParentForm() != nullptr; }

// The focus goes to FocusTarget, which a composite control can point at one of its children;
// without a form nothing happens.
void TWinControl::SetFocus() {
  if (TCustomForm* form = ParentForm()) form->SetActiveControl(FocusTarget());
}

void TWinControl::KeyDown(int& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(int& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::TypeText(const AnsiString& text) {
  // A KeyPress handler may destroy the control, so the tracked reference is checked after each
  // character before the loop goes on. Each one is passed as a copy, so a handler that changes key
  // leaves the text as it was.
  TTracked<TWinControl> alive(this);
  for (char c : text) {
    char key = c;
    KeyPress(key);
    if (!alive) return;
  }
}

void TWinControl::DoEnter() {
  Invalidate();
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  Invalidate();
  if (OnExit) OnExit(this);
}

void TWinControl::Paint(TCanvas& canvas) {
  canvas.Brush().Color = Color();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
}

// Does not visit the children: if the copied font reports a change, FontChanged below passes it
// on.
void TWinControl::ParentFontChanged() { TControl::ParentFontChanged(); }

void TWinControl::ParentColorChanged() {
  TControl::ParentColorChanged();
  // A colour has no change event as the font has, so the children are told here. When this control
  // keeps its own colour, they merely copy that one again.
  for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : controls_) c->ParentFontChanged();
}

const TClassInfo& TGraphicControl::StaticClass() {
  static const TClassInfo info("TGraphicControl", &TControl::StaticClass());
  return info;
}

const TClassInfo& TCustomControl::StaticClass() {
  static const TClassInfo info("TCustomControl", &TWinControl::StaticClass());
  return info;
}

// --- Resolution ---------------------------------------------------------------------------------
// A loaded form is scaled to the screen's resolution, as forms of this library family are: the
// layout is stored for PixelsPerInch (96), and a screen that asks for another resolution gets
// every position, size and font height multiplied by dpi / PixelsPerInch. Shapes take their
// corners from their size, so the corners follow; pictures grow by whole factors only (TImage).

int TControl::ScaleRounded(int v, int M, int D) {
  const std::int64_t product = static_cast<std::int64_t>(v) * M;
  const std::int64_t half = D / 2;
  return static_cast<int>(product >= 0 ? (product + half) / D : (product - half) / D);
}

// Works on the magnitude and puts the sign back, so both signs shrink alike: -11 × 144 / 96 is
// -16.5 and gives -16.
int TControl::ScaleFontHeight(int height, int M, int D) {
  const std::int64_t magnitude = (static_cast<std::int64_t>(height < 0 ? -height : height) * M) / D;
  return static_cast<int>(height < 0 ? -magnitude : magnitude);
}

// Must run before currentPPI_ changes, because it converts the present values back from the
// resolution they were laid out for. The first call just records them, with the scaled values
// equal to the base.
void TControl::UpdateScaleBase() {
  if (!scaleBase_) {
    scaleBase_ = std::make_unique<ScaleBase>(ScaleBase{currentPPI_, bounds_, font_.Height(), bounds_, font_.Height()});
    return;
  }
  ScaleBase& base = *scaleBase_;
  // Changed by the program since: the base is where it is now. Moved only, it keeps the base's
  // size (a dragged form's size must not pick up the rounding of its place); resized, each edge
  // that moved is taken on its own.
  const auto follow = [&](int nowFirst, int nowLast, int scaledFirst, int scaledLast, int& first, int& last) {
    // With a base of 10..85 at 96 and 15..128 at 144, a move to 30..143 keeps the width of 113, so
    // the base becomes 20..95, still 75 wide. If only the right edge goes to 158, the base's right
    // becomes 105 and its left stays 10.
    if (nowLast - nowFirst == scaledLast - scaledFirst) {
      if (nowFirst == scaledFirst) return;
      const int size = last - first;
      first = ScaleRounded(nowFirst, base.ppi, currentPPI_);
      last = first + size;
      return;
    }
    if (nowFirst != scaledFirst) first = ScaleRounded(nowFirst, base.ppi, currentPPI_);
    if (nowLast != scaledLast) last = ScaleRounded(nowLast, base.ppi, currentPPI_);
  };
  const TRect& scaled = base.scaledBounds;
  follow(bounds_.left, bounds_.right, scaled.left, scaled.right, base.bounds.left, base.bounds.right);
  follow(bounds_.top, bounds_.bottom, scaled.top, scaled.bottom, base.bounds.top, base.bounds.bottom);
  // An untouched height must not be converted back: -11 scaled to 144 is -16, which would return
  // as -10.
  if (font_.Height() != base.scaledFontHeight) base.fontHeight = ScaleFontHeight(font_.Height(), base.ppi, currentPPI_);
}

// Scales edges, not sizes: two controls that meet at 85 both get 128 at 144 dpi and still touch.
TRect TControl::ScaledBaseBounds() const {
  if (!scaleBase_) return bounds_;
  const ScaleBase& base = *scaleBase_;
  const TRect& b = base.bounds;
  return {ScaleRounded(b.left, currentPPI_, base.ppi), ScaleRounded(b.top, currentPPI_, base.ppi),
          ScaleRounded(b.right, currentPPI_, base.ppi), ScaleRounded(b.bottom, currentPPI_, base.ppi)};
}

// Can differ from the edges by a pixel: from 96 to 144, a width of 75 gives 113, while edges 1 and
// 76 become 2 and 114, only 112 apart.
TPoint TControl::ScaledBaseSize() const {
  if (!scaleBase_) return {Width(), Height()};
  const ScaleBase& base = *scaleBase_;
  return {ScaleRounded(base.bounds.Width(), currentPPI_, base.ppi),
          ScaleRounded(base.bounds.Height(), currentPPI_, base.ppi)};
}

int TControl::ScaledBaseFontHeight() const {
  if (!scaleBase_) return font_.Height();
  return ScaleFontHeight(scaleBase_->fontHeight, currentPPI_, scaleBase_->ppi);
}

// Equal or non-positive factors are ignored. The base is brought up to date first, then the
// resolution moves on, and bounds and font are computed from the base at the new one. A font taken
// from the parent is skipped, as it arrives through ParentFontChanged.
void TControl::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  UpdateScaleBase();
  currentPPI_ = ScaleRounded(currentPPI_, M, D);
  const TRect b = ScaledBaseBounds();
  SetBounds(b.left, b.top, b.Width(), b.Height());
  // Labels fit themselves to the larger text here.
  if (!parentFont_) font_.SetHeight(ScaledBaseFontHeight());
  // This control's alone: the children are still to come.
  TControl::ScaleSettled();
}

// Records what the scaling left behind. Without it, sizes that changed during the scaling would
// look like changes by the program next time and be taken into the base with their rounding.
void TControl::ScaleSettled() {
  if (!scaleBase_) return;
  scaleBase_->scaledBounds = bounds_;
  scaleBase_->scaledFontHeight = font_.Height();
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  TControl::ChangeScale(M, D);
  // Children come after this control, and each works from its own base and resolution. Their
  // bounds are relative to this control, so its own move does not disturb them.
  for (TControl* c : controls_) c->ChangeScale(M, D);
}

void TWinControl::ScaleSettled() {
  TControl::ScaleSettled();
  for (TControl* c : controls_) c->ScaleSettled();
}

}  // namespace vcl
