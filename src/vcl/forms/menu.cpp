#include "vcl/forms/menu.h"

#include <algorithm>

#include "vcl/forms/menu_popup.h"

namespace vcl {

// --- TMenuItem ------------------------------------------------------------------------------------

const TClassInfo& TMenuItem::StaticClass() {
  static const TClassInfo info = TClassBuilder<TMenuItem>("TMenuItem", &TComponent::StaticClass())
                                     .Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
                                     .Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
                                     .Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
                                     .Event("OnClick", &TMenuItem::OnClick)
                                     .Creatable()
                                     .Build();
  return info;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  BeginDestruction();
  if (parentItem_) parentItem_->Remove(this);
  // Sub-items belong to their owner, not to us: they only lose their parent.
  for (TMenuItem* item : items_) item->parentItem_ = nullptr;
}

void TMenuItem::SetCaption(const AnsiString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}

void TMenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item || item == this) return;
  if (item->parentItem_) item->parentItem_->Remove(item);
  items_.push_back(item);
  item->parentItem_ = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parentItem_ = nullptr;
  Changed();
}

bool TMenuItem::AdoptChild(TComponent* child) {
  auto* item = dynamic_cast<TMenuItem*>(child);
  if (!item) return false;
  Add(item);
  return true;
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

void TMenuItem::Changed() {
  TMenuItem* root = this;
  while (root->parentItem_) root = root->parentItem_;
  if (root->menu_) root->menu_->ItemsChanged();
}

// --- TPopupMenu -----------------------------------------------------------------------------------

const TClassInfo& TPopupMenu::StaticClass() {
  static const TClassInfo info = TClassBuilder<TPopupMenu>("TPopupMenu", &TComponent::StaticClass())
                                     .Event("OnPopup", &TPopupMenu::OnPopup)
                                     .Creatable()
                                     .Build();
  return info;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TPopupMenu::~TPopupMenu() {
  BeginDestruction();
  surface_.reset();
  items_->menu_ = nullptr;
  delete items_;
}

bool TPopupMenu::AdoptChild(TComponent* child) { return items_->AdoptChild(child); }

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  if (!surface_) surface_ = std::make_unique<TMenuPopup>(*this);
  if (surface_->IsOpen()) surface_->Dismiss();
  surface_->Show({x, y});
}

bool TPopupMenu::IsOpen() const { return surface_ && surface_->IsOpen(); }

void TPopupMenu::CloseMenu() {
  if (surface_) surface_->Dismiss();
}

void TPopupMenu::ItemsChanged() { CloseMenu(); }

}  // namespace vcl
