// A numeric entry box: an edit box with a pair of small up/down buttons on its right.
//
// Reading Value parses the text with the integer text rule (TryStrToInt); a text that is no
// integer reads as MinValue, and reading never clamps. Writing Value clamps to
// MinValue..MaxValue (no clamp when the two are equal) and shows the decimal digits. Leaving the
// box writes an integer text that lies outside the range back clamped. Typing accepts digits,
// '+', '-', the decimal separator and control characters other than Enter; anything else is
// dropped with a beep. Up/Down and the buttons step by Increment; a held button repeats.
#pragma once

#include <cstdint>

#include "vcl/controls/edit.h"
#include "vcl/forms/application.h"

namespace vcl {

class TSpinEdit : public TCustomEdit {
  VCL_CLASS_INFO
 public:
  explicit TSpinEdit(TComponent* owner);
  ~TSpinEdit() override;

  std::int32_t MinValue() const { return minValue_; }
  void SetMinValue(std::int32_t v) { minValue_ = v; }
  std::int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int32_t v) { maxValue_ = v; }
  std::int32_t Increment() const { return increment_; }
  void SetIncrement(std::int32_t v) { increment_ = v; }
  std::int32_t Value() const;
  // While the form loads the value is taken as it is: the range may not be read yet.
  void SetValue(std::int32_t v);
  // `v` limited to the range, unless MinValue equals MaxValue.
  std::int32_t CheckValue(std::int64_t v) const;

  // A spin button with its value, whose value a screen reader sets as the buttons do.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  bool SetAccessibleValue(double value) override;

  void Paint(TCanvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseCaptureLost() override;
  void DoExit() override;

  // Where the two buttons lie, in control coordinates.
  TRect UpButtonRect() const;
  TRect DownButtonRect() const;

  // The held button repeats after this long, then at this interval.
  static constexpr int kRepeatDelay = 400;
  static constexpr int kRepeatInterval = 100;
  static constexpr int kButtonWidth = 15;  // at 96 dpi; whole factors more from 192 (GlyphZoom)

 protected:
  void AnnounceTextChange() override;
  TRect EditRect() const override;
  bool OnButton(TPoint p) const override { return ButtonsRect().Contains(p); }

 private:
  enum class TSpinButton { None, Up, Down };
  TRect ButtonsRect() const;
  TSpinButton ButtonAt(int x, int y) const;
  // The step of a button and of the Up and Down keys; a read-only box only beeps.
  void Step(TSpinButton button);
  void StartRepeat(int delay);
  void StopRepeat();

  std::int32_t minValue_ = 0;
  std::int32_t maxValue_ = 0;
  std::int32_t increment_ = 1;
  // The button held down with the left button, and whether the pointer is still on it.
  TSpinButton pressed_ = TSpinButton::None;
  bool pressedInside_ = false;
  TApplication::TimerId repeatTimer_ = 0;
};

}  // namespace vcl
