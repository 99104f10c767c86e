#include "vcl/forms/popup_surface.h"

#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/application.h"
#include "vcl/forms/form.h"

namespace vcl {

TPopupSurface::TPopupSurface() = default;

TPopupSurface::~TPopupSurface() {
  if (open_ && modal_) {
    platform::Current().ReleasePointer();
    if (Application && Application->ModalPopup() == this) Application->SetModalPopup(nullptr);
  }
}

void TPopupSurface::Open(const TRect& screenRect, bool modal) {
  auto& backend = platform::Current();
  CreateNativeWindow(platform::WindowKind::Popup);
  screenRect_ = screenRect;
  picture_.SetSize(screenRect.Width(), screenRect.Height());
  backend.SetBounds(WindowId(), screenRect);
  open_ = true;
  modal_ = modal;
  dirty_ = true;
  accessibleId_ = 0;
  Flush();
  backend.Show(WindowId(), false);
  if (AccessibilityListening()) {
    platform::AccessibleEvent shown;
    shown.kind = platform::AccessibleEvent::Kind::ChildAdded;
    shown.id = TAccessibleTree::kRootId;
    shown.child = TAccessibleTree::IdOf(*this);
    NotifyAccessible(shown);
    NotifyAccessible(platform::AccessibleEvent::Kind::WindowShown, shown.child);
  }
  if (modal) {
    backend.GrabPointer(WindowId());
    if (Application) Application->SetModalPopup(this);
  }
}

void TPopupSurface::Close() {
  if (!open_) return;
  open_ = false;
  auto& backend = platform::Current();
  const bool hadFocus = modal_;
  if (modal_) {
    backend.ReleasePointer();
    if (Application && Application->ModalPopup() == this) Application->SetModalPopup(nullptr);
  }
  modal_ = false;
  backend.Hide(WindowId());
  if (accessibleId_ && AccessibilityListening()) {
    NotifyAccessible(platform::AccessibleEvent::Kind::WindowHidden, accessibleId_);
    platform::AccessibleEvent gone;
    gone.kind = platform::AccessibleEvent::Kind::ChildRemoved;
    gone.id = TAccessibleTree::kRootId;
    gone.child = accessibleId_;
    NotifyAccessible(gone);
    // A modal pop-up had the keys: they, and a screen reader's focus, are back in the window.
    if (hadFocus && Screen && Screen->ActiveForm()) Screen->ActiveForm()->AnnounceFocus();
  }
  Closed();
}

void TPopupSurface::HandleEvent(const platform::Event& event) {
  if (!open_) return;
  using T = platform::Event::Type;
  TRect local{0, 0, screenRect_.Width(), screenRect_.Height()};
  switch (event.type) {
    case T::MouseDown:
      if (!local.Contains(event.pos)) {
        PressOutside();
      } else {
        MouseDown(event.button, event.pos);
      }
      break;
    case T::MouseUp:
      MouseUp(event.button, event.pos);
      break;
    case T::MouseMove:
      MouseMove(event.pos, event.state);
      break;
    case T::MouseWheel:
      MouseWheel(event.wheel);
      break;
    case T::Expose:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void TPopupSurface::Flush() {
  if (!open_ || !dirty_) return;
  dirty_ = false;
  TCanvas& canvas = picture_.Canvas();
  TRect all{0, 0, picture_.Width(), picture_.Height()};
  canvas.SetOrigin({0, 0});
  canvas.SetClip(all);
  Paint(canvas);
  platform::Current().Present(WindowId(), picture_.View(), all);
}

}  // namespace vcl
