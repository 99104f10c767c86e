// The window in which the application shows hints: a small pop-up that never takes the focus.
#pragma once

#include "vcl/forms/control.h"
#include "vcl/forms/native_window.h"

namespace vcl {

// What the window is created with; subclasses may change the style bits.
struct TCreateParams {
  std::uint32_t Style = 0;
};
constexpr std::uint32_t WS_POPUP = 0x80000000u;
constexpr std::uint32_t WS_BORDER = 0x00800000u;

enum class TControlStyleItem { csOpaque, csCaptureMouse, csClickEvents, csSetCaption };
using TControlStyle = TSet<TControlStyleItem>;

class THintWindow : public TCustomControl, public TNativeWindow {
  VCL_CLASS_INFO
 public:
  explicit THintWindow(TComponent* owner);
  ~THintWindow() override;

  // Shows `hint` with the window's bounds set to `rect` (screen coordinates).
  virtual void ActivateHint(const TRect& rect, const AnsiString& hint);
  // The size the default look needs for `hint`, wrapped at maxWidth (screen-free rectangle).
  virtual TRect CalcHintRect(int maxWidth, const AnsiString& hint);
  void ReleaseHandle();  // hides the window
  bool IsShown() const { return shown_; }
  // The backend window, created (hidden, at the current bounds) with CreateParams when there is
  // none yet.
  platform::WindowId Handle();
  // SetWindowPos: moves and sizes the window; showing it never takes the focus.
  bool PlaceWindow(const TWindowPlacement& placement) override;

  // The canvas that Paint draws on (the window's picture).
  TCanvas& Canvas() { return picture_.Canvas(); }
  void SetControlStyle(TControlStyle s) { controlStyle_ = s; }

  // Screen placement: the window's Left/Top are screen coordinates.
  void SetBounds(int left, int top, int width, int height) override;
  void Invalidate() override { dirty_ = true; }

  void HandleEvent(const platform::Event& event) override;
  void Flush() override;

  // A tool tip with the hint's text, on the screen while shown.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  TRect AccessibleScreenRect() const override { return shown_ ? BoundsRect() : TRect{}; }

 protected:
  virtual void CreateParams(TCreateParams& params);
  void Paint(TCanvas& canvas) override;
  // Creates the backend window (once) and shows it at the current bounds, topmost, not focused.
  void ShowNoActivate();
  void TextChanged() override;
  void DefaultHandler(TMessage& msg) override;

 private:
  void AnnounceShown(bool shown);

  TBitmap picture_;
  TControlStyle controlStyle_;
  bool shown_ = false;
  bool dirty_ = false;
  TCreateParams params_;
};

}  // namespace vcl
