#include "vcl/forms/form.h"

#include <algorithm>
#include <string>

#include "runtime/codepage.h"
#include "vcl/core/resources.h"
#include "vcl/forms/application.h"
#include "vcl/layout/layout_loader.h"

namespace vcl {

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
  lastShape_.inside.clear();
  InvalidateRect(ClientRect());
}

void TCustomForm::SetTransparentColorValue(TColor v) {
  transparentColorValue_ = v;
  lastShape_.inside.clear();
  InvalidateRect(ClientRect());
}

void TCustomForm::Loaded() {
  TCustomControl::Loaded();
  ScaleToScreen();
  if (autoSize_) FitToContents();
  ScaleSettled();
}

void TCustomForm::LoadLayout(std::string_view resource) {
  const std::span<const std::uint8_t> bytes = FindResource(resource);
  if (bytes.empty()) throw TLayoutError(0, "no layout resource named '" + std::string(resource) + "'");
  LoadLayoutFromText(*this, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TCustomForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DescribeAccessible(platform::AccessibleInfo& info) const {
  TCustomControl::DescribeAccessible(info);
  info.role = platform::AccessibleRole::Frame;
  // The caption's padding is for the eye.
  const std::size_t first = info.name.find_first_not_of(' ');
  info.name = first == std::string::npos ? std::string() : info.name.substr(first);
  while (!info.name.empty() && info.name.back() == ' ') info.name.pop_back();
  info.states &= ~platform::kAccFocusable;
  if (active_) info.states |= platform::kAccActive;
}

void TCustomForm::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  const TRect before = BoundsRect();
  const bool fontOfItsOwn = !ParentFont();  // else scaled here, as a form has no parent to follow
  TCustomControl::ChangeScale(M, D);
  const TPoint size = ScaledBaseSize();
  SetBounds(before.left, before.top, size.x, size.y);
  if (!fontOfItsOwn) Font()->SetHeight(ScaledBaseFontHeight());
  // What the form owns besides its controls: menus, the hint component.
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* component = Components(i);
    if (!dynamic_cast<TControl*>(component)) component->ChangeScale(M, D);
  }
  pixelsPerInch_ = ScaleRounded(pixelsPerInch_, M, D);
  // Labels that take the form's font have fitted their texts by now.
  ScaleSettled();
}

void TCustomForm::SetPixelsPerInch(int v) {
  if (v > 0) pixelsPerInch_ = v;
}

void TCustomForm::ScaleToScreen() {
  if (!scaled_) return;
  const int dpi = platform::Current().ScreenDpi();
  if (dpi > 0 && dpi != pixelsPerInch_) ChangeScale(dpi, pixelsPerInch_);
}

void TCustomForm::ChangeDpi(int dpi, const TRect& suggested) {
  if (dpi < 48 || dpi > 480) return;
  if (scaled_ && dpi != pixelsPerInch_) {
    ChangeScale(dpi, pixelsPerInch_);
    if (autoSize_) FitToContents();
    ScaleSettled();
  }
  // The size is the form's own: the system's suggestion scales the old size, rounded its way.
  if (!suggested.Empty()) SetBounds(suggested.left, suggested.top, Width(), Height());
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
    lastShape_.inside.clear();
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
    if (!lastShape_.inside.empty()) {
      lastShape_.inside.clear();
      platform::Current().SetShape(WindowId(), nullptr);
    }
    return;
  }
  const int width = picture_.Width();
  const int height = picture_.Height();
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  TRect scan = area.Intersect({0, 0, width, height});
  bool changed = false;
  if (lastShape_.width != width || lastShape_.height != height || lastShape_.inside.size() != size) {
    // Nothing sent for this size yet: 2 is neither inside nor outside, so every pixel counts.
    lastShape_.width = width;
    lastShape_.height = height;
    lastShape_.inside.assign(size, 2);
    scan = {0, 0, width, height};
  }
  const std::uint32_t key = ColorToRGB(transparentColorValue_);
  const std::uint8_t kr = RedOf(key), kg = GreenOf(key), kb = BlueOf(key);
  for (int y = scan.top; y < scan.bottom; ++y) {
    const std::uint8_t* px = picture_.ScanLine(y) + 3 * scan.left;
    std::uint8_t* out = &lastShape_.inside[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    for (int x = scan.left; x < scan.right; ++x, px += 3) {
      const std::uint8_t inside = (px[0] == kb && px[1] == kg && px[2] == kr) ? 0 : 1;
      if (out[x] != inside) {
        out[x] = inside;
        changed = true;
      }
    }
  }
  if (!changed) return;
  platform::Current().SetShape(WindowId(), &lastShape_);
}

}  // namespace vcl
