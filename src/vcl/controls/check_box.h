// A check box with its caption: the CKDIV8 box.
#pragma once

#include "vcl/forms/control.h"

namespace vcl {

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
template <>
struct EnumNames<TCheckBoxState> {
  static inline const std::vector<std::string_view> names = {"cbUnchecked", "cbChecked", "cbGrayed"};
};

class TCheckBox : public TWinControl {
  VCL_CLASS_INFO
 public:
  explicit TCheckBox(TComponent* owner);

  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool on) { SetState(on ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  // A change raises OnClick (not while loading), whether the user or the program made it.
  void SetState(TCheckBoxState state);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on) { allowGrayed_ = on; }

  // A click toggles the box, as a click by the user does.
  void Click() override;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseCaptureLost() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyUp(int& key, TShiftState shift) override;
  void DoExit() override;

  void Paint(TCanvas& canvas) override;

  // A check box whose one action toggles it as a click does.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  bool DoAccessibleAction(int part, int action) override;

 protected:
  void TextChanged() override { Invalidate(); }

 private:
  void Toggle();
  void SetPushed(bool on);
  TRect CaptionRect(TCanvas& canvas) const;

  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allowGrayed_ = false;
  bool mouseHeld_ = false;  // the left button went down on the box and is still down
  bool spaceHeld_ = false;  // Space went down while the box had the focus
  bool pushed_ = false;     // drawn pressed
};

}  // namespace vcl
