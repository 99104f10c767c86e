// The drop-down list of a combo box: a pop-up below the box (above it when the screen has no room
// below), as wide as the box, DropDownCount rows high with a vertical scroll bar when there are
// more items. The row under the mouse is highlighted; a release on a row chooses it, Enter
// chooses the highlighted row, Escape, F4, Alt+Up/Down or a press outside close it.
#pragma once

#include "vcl/forms/popup_surface.h"

namespace vcl {

class TComboBox;

class TComboList : public TPopupSurface {
 public:
  explicit TComboList(TComboBox& box);
  ~TComboList() override;

  // Opens under the box with `highlight` (or nothing, -1) highlighted and scrolled into view.
  void Show(int highlight);

  int Highlighted() const { return highlight_; }
  int TopIndex() const { return top_; }
  int Rows() const { return rows_; }
  bool HasScrollBar() const;
  // A row in the surface's client coordinates; empty when the item is scrolled out of view.
  TRect ItemRect(int index) const;
  // The scroll bar's parts, in client coordinates (empty without a scroll bar).
  TRect ScrollBarRect() const;
  TRect ThumbRect() const;

  void KeyDown(int key, unsigned state) override;

  // A list whose items are its parts; an item's one action chooses it.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  int AccessiblePartCount() const override { return Count(); }
  void DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const override;
  TRect AccessiblePartScreenRect(int index) const override;
  bool DoAccessibleAction(int part, int action) override;

  static constexpr int kScrollBarWidth = 16;
  static constexpr int kMinThumb = 8;

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(platform::MouseButton button, TPoint p) override;
  void MouseUp(platform::MouseButton button, TPoint p) override;
  void MouseMove(TPoint p, unsigned state) override;
  void MouseWheel(int notches) override;
  void Closed() override;

 private:
  int Count() const;
  int MaxTop() const;
  TRect ItemsRect() const;
  TRect UpArrowRect() const;
  TRect DownArrowRect() const;
  TRect TrackRect() const;
  int ItemAt(TPoint p) const;
  void SetTop(int top);
  void SetHighlight(int index);
  void ScrollIntoView(int index);
  void PaintScrollBar(TCanvas& canvas);
  // Closes the list and hands the item to the box.
  void Choose(int index);

  TComboBox& box_;
  int itemHeight_ = 13;
  int rows_ = 1;
  int top_ = 0;
  int highlight_ = -1;
  // The thumb is being dragged: where the pointer took it, relative to the thumb's top.
  bool draggingThumb_ = false;
  int thumbGrab_ = 0;
  // Which arrow is held down (for its pressed look): -1 up, +1 down, 0 none.
  int arrowHeld_ = 0;
};

}  // namespace vcl
