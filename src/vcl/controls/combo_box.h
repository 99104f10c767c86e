// A combo box of the drop-down style: an editable text, a button and a drop-down list of items.
//
// Typing completes: when a typed character leaves the caret at the end of the text and the text
// then begins an item (letter case ignored), the first such item in list order becomes the text
// with the completed tail selected. A character typed before the end goes in at the caret and
// keeps the rest of the text. Deleting and pasting never complete. Choosing an item (a click in
// the list, Enter in the open list, Up and Down in the closed box) makes it the text, all
// selected. After an edit by the user ItemIndex is the item equal to the text (-1: none).
//
// Each edit or choice by the user raises OnChange once when the text or the chosen item changed,
// with the new text in place. Nothing is raised and no item is selected while the form loads.
#pragma once

#include <memory>

#include "vcl/controls/edit.h"
#include "vcl/core/strings.h"

namespace vcl {

class TComboList;

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
template <>
struct EnumNames<TComboBoxStyle> {
  static inline const std::vector<std::string_view> names = {"csDropDown", "csSimple", "csDropDownList",
                                                             "csOwnerDrawFixed", "csOwnerDrawVariable"};
};

class TComboBox : public TCustomEdit {
  VCL_CLASS_INFO
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TStrings* Items() { return &items_; }
  const TStrings& ItemsRef() const { return items_; }
  // -1: no item. A write by the program shows the item (-1 empties the text); ignored while
  // the form loads, so that a loaded box selects nothing.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count) { dropDownCount_ = count < 1 ? 1 : count; }
  // Only the drop-down style is drawn and handled; the others are accepted and kept.
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style) { style_ = style; }

  bool DroppedDown() const;
  void SetDroppedDown(bool down);
  // The list's surface, once it has been opened.
  TComboList* List() const { return list_.get(); }
  // The drop-down button, in control coordinates.
  TRect ButtonRect() const;

  // A combo box with its text; its presets are list items, an item's action chooses it and the
  // box's own opens or closes the list.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  int AccessiblePartCount() const override { return items_.Count(); }
  void DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const override;
  bool DoAccessibleAction(int part, int action) override;

  void Paint(TCanvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseCaptureLost() override;
  void MouseWheel(TShiftState shift, int notches, int x, int y) override;
  void DoExit() override;
  void FocusRemoved() override;

  static constexpr int kButtonWidth = 16;  // at 96 dpi; whole factors more from 192 (GlyphZoom)

 protected:
  TRect EditRect() const override;
  bool OnButton(TPoint p) const override { return ButtonRect().Contains(p); }
  bool TypeIntoModel(char c) override;
  void UserEdited(std::uint64_t before) override;

 private:
  friend class TComboList;
  // The item the box stands on: ItemIndex, else the item equal to the text; -1 when none.
  int CurrentIndex() const;
  // The first item that begins with `typed` followed by `c`, letter case ignored; -1 when none.
  int CompletionOf(std::string_view typed, char c) const;
  // Publishes an edit or a choice: OnChange when the text or the chosen item changed.
  void Published(std::uint64_t textBefore, int choiceBefore);
  // Makes item `index` the text, all selected, as the user's choice.
  void Choose(int index);
  // The list closed (with or without a choice).
  void ListClosed();
  void ItemsChanged();
  // Steps the choice by `delta` items from CurrentIndex().
  void StepChoice(int delta);

  TStrings items_;
  int itemIndex_ = -1;
  int dropDownCount_ = 8;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  std::unique_ptr<TComboList> list_;
  // A left press on the button: the release on it opens the list.
  bool buttonPressed_ = false;
  bool buttonPressedInside_ = false;
};

}  // namespace vcl
