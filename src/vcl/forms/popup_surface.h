// A pop-up window of the library's own (menus, drop-down lists): placed at screen
// coordinates, topmost, never focused. While open and modal it grabs the pointer, so that a
// press anywhere outside reaches it and can close it, and it takes the keyboard from the form.
#pragma once

#include "vcl/forms/accessible.h"
#include "vcl/forms/native_window.h"
#include "vcl/graphics/bitmap.h"
#include "vcl/graphics/canvas.h"

namespace vcl {

class TPopupSurface : public TNativeWindow, public TAccessibleObject {
 public:
  TPopupSurface();
  ~TPopupSurface() override;

  // Shows the surface with its client area at `screenRect`. Modal: grabs the pointer and takes
  // the keyboard until Close.
  void Open(const TRect& screenRect, bool modal);
  void Close();
  bool IsOpen() const { return open_; }
  TRect ScreenRect() const { return screenRect_; }
  TRect AccessibleScreenRect() const override { return open_ ? screenRect_ : TRect{}; }
  // The id screen readers know this opening by; 0 until the tree gives one.
  platform::AccessibleId AccessibleIdGiven() const { return accessibleId_; }
  void Invalidate() { dirty_ = true; }

  void HandleEvent(const platform::Event& event) override;
  void Flush() override;

  // Keyboard input while modal, forwarded by the form that has the focus.
  virtual void KeyDown(int /*key*/, unsigned /*state*/) {}
  // The form it belongs to lost the activation: it closes as for a press outside.
  void Deactivated() { PressOutside(); }

 protected:
  virtual void Paint(TCanvas& canvas) = 0;
  // Mouse, in client coordinates of the surface (may lie outside it while grabbed).
  virtual void MouseDown(platform::MouseButton, TPoint) {}
  virtual void MouseUp(platform::MouseButton, TPoint) {}
  virtual void MouseMove(TPoint, unsigned /*state*/) {}
  virtual void MouseWheel(int /*notches*/) {}
  // A press outside the surface while it is open: by default it closes.
  virtual void PressOutside() { Close(); }
  virtual void Closed() {}

 private:
  TBitmap picture_;
  TRect screenRect_;
  bool open_ = false;
  bool modal_ = false;
  bool dirty_ = false;
  // Each opening is a new object for screen readers; the tree gives the id on first use.
  friend class TAccessibleTree;
  mutable platform::AccessibleId accessibleId_ = 0;
};

}  // namespace vcl
