// A framed group of radio buttons of which at most one is chosen: the UART mode.
#pragma once

#include "vcl/core/strings.h"
#include "vcl/forms/control.h"

namespace vcl {

class TRadioGroup : public TCustomControl {
  VCL_CLASS_INFO
 public:
  explicit TRadioGroup(TComponent* owner);

  TStrings* Items() { return &items_; }
  // -1 (none) .. Count-1. Setting another value raises OnClick (not while loading; the stored
  // value is then only taken and checked against the items at the end of loading).
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int columns);

  // The area of item `index`'s button and caption, in client coordinates.
  TRect ButtonRect(int index) const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseCaptureLost() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyUp(int& key, TShiftState shift) override;
  // Only the items are buttons; the frame and the caption are no place to take the focus.
  bool TakesFocusOnPress(TPoint p) const override { return ItemAt(p) >= 0; }
  void DoExit() override;

  void Paint(TCanvas& canvas) override;

  // A group named by its caption, its items radio buttons; an item's one action selects it as a
  // click does, and the focus is on the checked item.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  int AccessiblePartCount() const override { return items_.Count(); }
  void DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const override;
  TRect AccessiblePartScreenRect(int index) const override;
  bool DoAccessibleAction(int part, int action) override;
  platform::AccessibleId AccessibleFocusId() const override;

 protected:
  void TextChanged() override { Invalidate(); }
  void Loaded() override;

 private:
  int ItemAt(TPoint p) const;
  int FocusedItem() const;
  void SetPushedItem(int index);

  TStrings items_;
  int itemIndex_ = -1;
  int columns_ = 1;
  int heldItem_ = -1;    // the item the left button went down on, while it is held
  int pushedItem_ = -1;  // the item drawn pressed
  bool spaceHeld_ = false;
};

}  // namespace vcl
