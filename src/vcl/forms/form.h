// Forms: top-level windows of the backend that host controls, paint them into one picture and
// route the mouse and the keyboard to them (input_routing.cpp).
#pragma once

#include <memory>
#include <optional>

#include "vcl/forms/control.h"
#include "vcl/forms/native_window.h"

namespace vcl {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
template <>
struct EnumNames<TFormBorderStyle> {
  static inline const std::vector<std::string_view> names = {"bsNone",   "bsSingle",     "bsSizeable",
                                                             "bsDialog", "bsToolWindow", "bsSizeToolWin"};
};
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
template <>
struct EnumNames<TPosition> {
  static inline const std::vector<std::string_view> names = {"poDesigned",        "poDefault",      "poDefaultPosOnly",
                                                             "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter"};
};

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TCustomControl, public TNativeWindow {
  VCL_CLASS_INFO
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // --- Window settings -----------------------------------------------------------------------
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v) { borderStyle_ = v; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool v);
  std::uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(std::uint8_t v);
  bool TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(bool v);
  TColor TransparentColorValue() const { return transparentColorValue_; }
  void SetTransparentColorValue(TColor v);
  // The resolution the layout is drawn for; once loaded, the screen's when the form was scaled.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int v);
  // Whether the form scales itself at load to the screen's resolution (ScreenDpi), by
  // screen dpi / PixelsPerInch.
  bool Scaled() const { return scaled_; }
  void SetScaled(bool v) { scaled_ = v; }
  // The client size and the font scale; the place on the screen does not.
  void ChangeScale(int M, int D) override;
  // The window went to a monitor of another resolution: when Scaled, the form scales to `dpi` as
  // at load (from the layout's values, so a return gives the same pixels back), and it goes to
  // the place the system suggests (`suggested`'s top-left; none when empty). A resolution outside
  // 48..480 is ignored, as the backends' ScreenDpi never gives one.
  void ChangeDpi(int dpi, const TRect& suggested);

  // A frame named by its caption, active while it has the keyboard.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;

  // --- Life ----------------------------------------------------------------------------------
  void Show();
  // The form's window, created first (and left hidden) when the form has none yet.
  platform::WindowId Handle();
  // Asks OnCloseQuery, then hides the form; closing the main form ends the program.
  void Close();
  bool CloseQuery();
  void BringToFront();
  TNotifyEvent OnCreate;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnClose;

  // --- Painting ------------------------------------------------------------------------------
  // Marks a part of the client area (form coordinates) for the next paint.
  void InvalidateRect(const TRect& r);
  // Paints the dirty part into the picture and presents it.
  void Flush() override;
  // The picture of the whole client area as last painted.
  const TBitmap& Picture() const { return picture_; }

  // --- Input and focus (input_routing.cpp) ---------------------------------------------------
  // An event of the form's window: the mouse and the keys go on to a control.
  void HandleEvent(const platform::Event& event) override;
  TWinControl* ActiveControl() const { return activeControl_.Get(); }
  void SetActiveControl(TWinControl* control);
  // Moves the focus to the next (or previous) control in tab order.
  void SelectNext(bool forward);
  bool Active() const { return active_; }
  // Tells screen readers again which control has the focus (a menu or list that had it closed).
  void AnnounceFocus();
  // The control that receives the mouse while a button is held.
  TControl* MouseCapture() const { return capture_.Get(); }
  TControl* HoverControl() const { return hover_.Get(); }
  // A control (with whatever lies inside it) was hidden or taken out of this form: it loses the
  // focus, the mouse capture and the hover. Freed controls need nothing of the sort: the form's
  // references to them are tracked and read null.
  void ControlWithdrawn(TControl* control);
  // A control's cursor changed: update the window's cursor if the pointer is over it.
  void CursorChanged(TControl* control);

  // Loads the layout named `resource` (an embedded resource) into this form. Throws
  // TLayoutError on a broken layout.
  void LoadLayout(std::string_view resource);
  // Runs OnCreate once the form and its layout are complete.
  void AfterConstruction();

 protected:
  void BoundsChanged() override;
  void VisibleChanged() override;
  void Loaded() override;
  // Handles the window message WM_CLOSE.
  void DefaultHandler(TMessage& msg) override;

 private:
  void EnsureWindow();
  // Brings the colour-key shape up to date with the picture, of which only `area` was repainted.
  void UpdateShape(const TRect& area);
  void FitToContents();
  // Scales the form from PixelsPerInch to the screen's resolution, when Scaled.
  void ScaleToScreen();

  // Input (input_routing.cpp).
  // The topmost enabled control at a point of the client area, inside windowed controls too.
  TControl* ControlAt(TPoint formPoint) const;
  TPoint PointIn(const TControl* control, TPoint formPoint) const;
  void MouseEvent(const platform::Event& event);
  void KeyEvent(const platform::Event& event);
  void ShowContextMenu(TControl* control, TPoint screen);
  void SetHover(TControl* control, bool force = false);
  // Takes the capture away without a release and tells its holder.
  void CancelCapture();
  // The window is at `origin` on the screen, as the backend or a pointer event tells (moved by the
  // window manager, or a move of ours that has landed): Left and Top follow without asking the
  // backend to move it again.
  void FollowWindow(TPoint origin);
  // Lost the activation or went off the screen: pop-ups and the hint close.
  void LeftBehind();
  // Tells screen readers that the control has the focus.
  void AnnounceFocus(const TWinControl& control);

  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  int pixelsPerInch_ = 96;
  bool scaled_ = true;
  TPosition position_ = TPosition::poDesigned;
  bool autoSize_ = false;
  bool alphaBlend_ = false;
  std::uint8_t alphaBlendValue_ = 255;
  bool transparentColor_ = false;
  TColor transparentColorValue_ = clBlack;
  bool shownOnce_ = false;
  bool closing_ = false;

  // Input and focus (input_routing.cpp).
  bool active_ = false;
  bool followingWindow_ = false;
  TTracked<TWinControl> activeControl_;
  TTracked<TControl> capture_;
  TTracked<TControl> hover_;
  unsigned buttonsHeld_ = 0;

  TBitmap picture_;
  TRect dirty_;                    // to be painted again
  TRect exposed_;                  // painted already, to be shown again (the window system lost it)
  platform::ShapeMask lastShape_;  // as last sent; empty: none sent for this picture
};

class TForm : public TCustomForm {
  VCL_CLASS_INFO
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

}  // namespace vcl
