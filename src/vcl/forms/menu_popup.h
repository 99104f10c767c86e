// The window of an open pop-up menu, in the classic flat look: a raised 3D border on the menu
// colour, rows in the menu font, separators as etched lines, the chosen row highlighted.
#pragma once

#include <memory>
#include <vector>

#include "vcl/core/tracked.h"
#include "vcl/forms/popup_surface.h"
#include "vcl/graphics/font.h"

namespace vcl {

class TMenuItem;
class TPopupMenu;

class TMenuPopup : public TPopupSurface {
 public:
  explicit TMenuPopup(TPopupMenu& menu);
  ~TMenuPopup() override;

  // Lays out the visible items of the menu and opens at the screen point, flipped to the left
  // or above it (and kept on the primary screen) where the menu would not fit. False when the
  // menu has no visible item.
  bool Show(TPoint screen);
  // Closes without a choice.
  void Dismiss();

  // The highlighted item, or nullptr.
  TMenuItem* Highlighted() const;
  // Highlights the first choosable item, as for a menu opened from the keyboard.
  void HighlightFirst();
  // Where an item's row lies, in the surface's client coordinates; empty when it is not shown.
  TRect ItemRect(const TMenuItem* item) const;

  // Up and Down move the highlight over the choosable items (wrapping round), Home and End go to
  // the first and last, Enter chooses, Escape closes.
  void KeyDown(int key, unsigned state) override;

  // A pop-up menu whose items are its parts; an item's one action chooses it.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  int AccessiblePartCount() const override { return static_cast<int>(entries_.size()); }
  void DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const override;
  TRect AccessiblePartScreenRect(int index) const override;
  bool DoAccessibleAction(int part, int action) override;

  // Metrics of the classic look.
  static constexpr int kBorder = 3;      // raised edge and a pixel of padding
  static constexpr int kCheckArea = 18;  // left of the caption
  static constexpr int kSeparatorHeight = 9;

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(platform::MouseButton button, TPoint p) override;
  void MouseUp(platform::MouseButton button, TPoint p) override;
  void MouseMove(TPoint p, unsigned state) override;
  void PressOutside() override;
  void Closed() override;

 private:
  struct Entry {
    TTracked<TMenuItem> item;  // an item freed while the menu is open reads null
    TRect rect;                // the row, full width inside the border
  };

  int EntryAt(TPoint p) const;
  bool Choosable(int index) const;
  void SetHighlight(int index);
  void MoveHighlight(int step);
  // Closes the menu, then runs the item's OnClick.
  void Choose(int index);

  TPopupMenu& menu_;
  TFont font_;
  std::vector<Entry> entries_;
  int highlight_ = -1;
  TPoint openedAt_;     // the opening point, in client coordinates
  bool armed_ = false;  // a release may choose: the pointer was pressed in the menu or moved
};

}  // namespace vcl
