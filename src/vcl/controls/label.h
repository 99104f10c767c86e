// A line of text drawn on its parent: the title and the captions of the entry boxes.
#pragma once

#include "vcl/forms/control.h"

namespace vcl {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
template <>
struct EnumNames<TAlignment> {
  static inline const std::vector<std::string_view> names = {"taLeftJustify", "taRightJustify", "taCenter"};
};
enum class TTextLayout { tlTop, tlCenter, tlBottom };
template <>
struct EnumNames<TTextLayout> {
  static inline const std::vector<std::string_view> names = {"tlTop", "tlCenter", "tlBottom"};
};

class TLabel : public TGraphicControl {
  VCL_CLASS_INFO
 public:
  explicit TLabel(TComponent* owner);

  // On: the label takes the size of its text whenever the caption or the font changes (once at
  // the end of loading, not during it).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // On: the parent shows through; off: the background is filled with Color.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  // On: '&' underlines the next character and "&&" shows one '&'.
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool on);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);

  void Paint(TCanvas& canvas) override;

  // The control the label names for screen readers (and, classically, focuses on its access key).
  TWinControl* FocusControl() const { return focusControl_.Get(); }
  void SetFocusControl(TWinControl* control) { focusControl_ = control; }

  // Static text, or a link when clicking it does something.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  const TControl* AccessibleLabelTarget() const override { return focusControl_.Get(); }
  bool DoAccessibleAction(int part, int action) override;

 protected:
  void TextChanged() override;
  void AdjustSize() override;

 private:
  std::uint32_t TextFlags() const;

  bool autoSize_ = true;
  bool transparent_ = false;
  bool showAccelChar_ = true;
  bool wordWrap_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  TTracked<TWinControl> focusControl_;
};

}  // namespace vcl
