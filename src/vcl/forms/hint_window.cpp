#include "vcl/forms/hint_window.h"

#include <algorithm>

#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/application.h"
#include "vcl/graphics/draw_text.h"

namespace vcl {

const TClassInfo& THintWindow::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<THintWindow>("THintWindow", &TCustomControl::StaticClass()).Creatable().Build();
  return info;
}

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetVisible(false);
  SetColor(clInfoBk);
}

THintWindow::~THintWindow() {
  BeginDestruction();
  DestroyNativeWindow();
}

void THintWindow::CreateParams(TCreateParams& params) { params.Style = WS_POPUP | WS_BORDER; }

TRect THintWindow::CalcHintRect(int maxWidth, const AnsiString& hint) {
  TRect r{0, 0, maxWidth, 0};
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(FontRef());
  DrawTextAnsi(canvas, hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ActivateHint(const TRect& rect, const AnsiString& hint) {
  SetCaption(hint);
  // On the monitor where it starts, moved back inside as far as it fits.
  const TRect monitor = platform::Current().MonitorAt({rect.left, rect.top});
  const int left = std::max(monitor.left, std::min(rect.left, monitor.right - rect.Width()));
  const int top = std::max(monitor.top, std::min(rect.top, monitor.bottom - rect.Height()));
  SetBounds(left, top, rect.Width(), rect.Height());
  ShowNoActivate();
}

void THintWindow::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (picture_.Width() != Width() || picture_.Height() != Height()) picture_.SetSize(Width(), Height());
  if (HasWindow()) platform::Current().SetBounds(WindowId(), BoundsRect());
  dirty_ = true;
}

platform::WindowId THintWindow::Handle() {
  if (!HasWindow()) {
    params_ = {};
    CreateParams(params_);
    CreateNativeWindow(platform::WindowKind::Popup);
    platform::Current().SetBounds(WindowId(), BoundsRect());
  }
  return WindowId();
}

bool THintWindow::PlaceWindow(const TWindowPlacement& placement) {
  TRect r = BoundsRect();
  if (placement.position) r = r.Offset(placement.position->x - r.left, placement.position->y - r.top);
  if (placement.size) r = Bounds(r.left, r.top, placement.size->width, placement.size->height);
  SetBounds(r.left, r.top, r.Width(), r.Height());
  if (placement.show) ShowNoActivate();
  if (placement.hide) ReleaseHandle();
  return true;
}

void THintWindow::ShowNoActivate() {
  Handle();
  auto& backend = platform::Current();
  backend.SetBounds(WindowId(), BoundsRect());
  dirty_ = true;
  Flush();
  backend.Show(WindowId(), false);
  const bool wasShown = shown_;
  shown_ = true;
  SetVisible(true);
  if (!wasShown) AnnounceShown(true);
}

void THintWindow::ReleaseHandle() {
  if (!shown_) return;
  shown_ = false;
  SetVisible(false);
  if (HasWindow()) platform::Current().Hide(WindowId());
  AnnounceShown(false);
}

// Screen readers hear of a tool tip as a window that comes and goes.
void THintWindow::AnnounceShown(bool shown) {
  if (!AccessibilityListening()) return;
  const platform::AccessibleId id = TAccessibleTree::IdOf(*this);
  if (shown) NotifyAccessible(platform::AccessibleEvent::Kind::WindowShown, id);
  platform::AccessibleEvent child;
  child.kind = shown ? platform::AccessibleEvent::Kind::ChildAdded : platform::AccessibleEvent::Kind::ChildRemoved;
  child.id = TAccessibleTree::kRootId;
  child.child = id;
  NotifyAccessible(child);
  if (!shown) NotifyAccessible(platform::AccessibleEvent::Kind::WindowHidden, id);
}

void THintWindow::DescribeAccessible(platform::AccessibleInfo& info) const {
  TCustomControl::DescribeAccessible(info);
  info.role = platform::AccessibleRole::ToolTip;
  if (shown_) info.states |= platform::kAccShowing;
}

void THintWindow::TextChanged() { dirty_ = true; }

void THintWindow::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush().Color = Color();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  if (params_.Style & WS_BORDER) {
    canvas.Pen().Color = clBlack;
    canvas.Rectangle(r);
  } else {
    canvas.FillRect(r);
  }
  canvas.Font().Assign(FontRef());
  canvas.Font().SetColor(clInfoText);
  TRect text{r.left + 2, r.top + 2, r.right - 2, r.bottom};
  canvas.Brush().Style = TBrushStyle::bsClear;
  DrawTextAnsi(canvas, Caption(), text, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

void THintWindow::HandleEvent(const platform::Event& event) {
  if (event.type == platform::Event::Type::Expose) dirty_ = true;
  // A hint takes no input; moving onto it or clicking it hides it.
  if (event.type == platform::Event::Type::MouseDown && Application) Application->CancelHint();
}

void THintWindow::Flush() {
  if (!shown_ || !dirty_ || !HasWindow() || Width() <= 0 || Height() <= 0) return;
  dirty_ = false;
  TCanvas& canvas = picture_.Canvas();
  canvas.SetOrigin({0, 0});
  canvas.SetClip(ClientRect());
  TMessage erase{WM_ERASEBKGND, 0, 0, 0};
  Dispatch(erase);
  Paint(canvas);
  platform::Current().Present(WindowId(), picture_.View(), ClientRect());
}

void THintWindow::DefaultHandler(TMessage& msg) {
  // Erasing fills the background unless the window says it paints every pixel itself.
  if (msg.Msg == WM_ERASEBKGND && !controlStyle_.Contains(TControlStyleItem::csOpaque)) {
    TCanvas& canvas = picture_.Canvas();
    canvas.Brush().Color = Color();
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.FillRect(ClientRect());
    msg.Result = 1;
  }
}

}  // namespace vcl
