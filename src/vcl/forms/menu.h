// Pop-up menus: a list of items (a caption of "-" is a separator line) shown in a pop-up
// surface at a screen point; choosing an item runs its OnClick after the menu has closed.
#pragma once

#include <memory>
#include <vector>

#include "vcl/core/component.h"
#include "vcl/forms/control.h"

namespace vcl {

class TMenuItem : public TComponent {
  VCL_CLASS_INFO
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);
  bool IsLine() const { return caption_ == "-"; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);

  // Sub-items (only one level is used by the program).
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_[static_cast<std::size_t>(index)]; }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);

  // Runs OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

  // The layout nests sub-items inside their item.
  bool AdoptChild(TComponent* child) override;

 private:
  friend class TPopupMenu;
  // Something that an open menu shows changed.
  void Changed();

  AnsiString caption_;
  bool enabled_ = true;
  bool visible_ = true;
  std::vector<TMenuItem*> items_;
  TMenuItem* parentItem_ = nullptr;
  TPopupMenu* menu_ = nullptr;  // set on a menu's root item
};

class TMenuPopup;  // the pop-up surface that shows an open menu

class TPopupMenu : public TComponent {
  VCL_CLASS_INFO
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // The root item; its sub-items are the menu's entries. The layout adds items that name this
  // menu as their parent.
  TMenuItem* Items() { return items_; }
  // Opens the menu with its top-left at the screen point (flipped or moved to stay on the
  // screen) and returns; the menu then takes the mouse and the keyboard until it closes. A chosen
  // item's OnClick runs after the menu has closed.
  void Popup(int x, int y);
  bool IsOpen() const;
  void CloseMenu();
  // The surface of the open (or last opened) menu; nullptr before the first Popup.
  TMenuPopup* Surface() const { return surface_.get(); }
  // The layout adds the menu's items through this.
  bool AdoptChild(TComponent* child) override;
  // The control whose right click opened the menu.
  TComponent* PopupComponent() const { return popupComponent_.Get(); }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  TNotifyEvent OnPopup;

 private:
  friend class TMenuItem;
  // The items changed while the menu is open: it closes rather than show stale entries.
  void ItemsChanged();

  TMenuItem* items_;
  std::unique_ptr<TMenuPopup> surface_;
  TTracked<TComponent> popupComponent_;
};

}  // namespace vcl
