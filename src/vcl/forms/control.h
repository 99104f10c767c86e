// Visual controls: a rectangle inside a parent that paints itself and reacts to the mouse.
// Controls have no window of their own; a form paints them all into its one picture.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vcl/core/component.h"
#include "vcl/forms/accessible.h"
#include "vcl/graphics/canvas.h"
#include "vcl/graphics/font.h"

namespace vcl {

class TWinControl;
class TCustomForm;
class TPopupMenu;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
template <>
struct EnumNames<TMouseButton> {
  static inline const std::vector<std::string_view> names = {"mbLeft", "mbRight", "mbMiddle"};
};

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

// Cursor shapes, with the classic numbers.
enum TCursor : int {
  crDefault = 0,
  crArrow = -2,
  crIBeam = -4,
  crHourGlass = -11,
  crHelp = -20,
  crHandPoint = -21,
};
bool FromLayout(const TLayoutValue& v, TCursor& out);

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

class TControl : public TComponent, public TAccessibleObject {
  VCL_CLASS_INFO
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // --- Place ---------------------------------------------------------------------------------
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return bounds_; }
  TRect ClientRect() const { return {0, 0, Width(), Height()}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int v);
  void SetClientHeight(int v);

  // Coordinates: client of this control <-> screen, and <-> the form's picture.
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TPoint ClientOrigin() const;  // screen position of (0, 0)
  TPoint FormOrigin() const;    // position of (0, 0) in the form's client area

  // --- State ---------------------------------------------------------------------------------
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible together with every parent up to the form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  // The caption of labels, buttons and frames; the text of edit boxes, which keep it in their
  // editing model instead.
  const AnsiString& Caption() const { return Text(); }
  void SetCaption(const AnsiString& text) { SetText(text); }
  virtual const AnsiString& Text() const { return text_; }
  virtual void SetText(const AnsiString& text);

  TFont* Font() { return &font_; }
  const TFont& FontRef() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);

  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& hint) { hint_ = hint; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v);
  // ShowHint as it applies: the parent's when ParentShowHint is on.
  bool EffectiveShowHint() const;
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  TPopupMenu* PopupMenu() const { return popupMenu_.Get(); }
  void SetPopupMenu(TPopupMenu* menu);

  // --- Events --------------------------------------------------------------------------------
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // --- Painting ------------------------------------------------------------------------------
  // Marks the control's area for the next paint of its form (controls with a window of their
  // own mark that window).
  virtual void Invalidate();
  // Paints the control; the canvas's (0, 0) is the control's top-left, clipped to it.
  virtual void Paint(TCanvas& canvas);

  TCustomForm* ParentForm() const;

  // --- Input, called by the form -------------------------------------------------------------
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseWheel(TShiftState, int /*notches*/, int /*x*/, int /*y*/) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The form took the mouse away while a button was held here (this control, a parent or the form
  // was hidden): no release will come, so a press in progress ends without effect.
  virtual void MouseCaptureLost() { clickPending_ = false; }
  virtual void Click();
  virtual void DblClick();
  // Whether a right click at `screen` shows a context menu of the control's own (the text of edit
  // boxes).
  virtual bool ShowsOwnContextMenu(TPoint /*screen*/) const { return false; }
  virtual void ContextMenu(TPoint /*screen*/) {}

  // True for controls that keep their own window-like behaviour (focus, children).
  virtual bool IsWindowed() const { return false; }

  // --- Screen readers --------------------------------------------------------------------------
  // A panel named by its caption, enabled, visible and showing as the control is; controls of
  // other kinds say more.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  TRect AccessibleScreenRect() const override;
  // Drawing only, nothing to read (shapes): left out of the tree.
  virtual bool AccessibleIgnored() const { return false; }
  // The control this one names (a label's), or nullptr.
  virtual const TControl* AccessibleLabelTarget() const { return nullptr; }
  // The control whose text describes this one (a result that follows what is entered here), or
  // nullptr. That text is then its description, in place of the hint.
  const TControl* AccessibleDescriber() const { return describer_.Get(); }
  void SetAccessibleDescriber(TControl* describer) { describer_ = describer; }
  // The object a screen reader is told has the focus when this control has it (a radio group's
  // checked item).
  virtual platform::AccessibleId AccessibleFocusId() const;

  // --- Resolution ----------------------------------------------------------------------------
  // Scales position and size by M / D (the right and bottom edges are scaled, so that controls
  // that touch keep touching) and a font of the control's own; a font taken from the parent
  // follows the parent's. Windowed controls scale their children too.
  //
  // The values are worked out from those at the resolution of the first scaling (the layout's),
  // never from the last scaling's rounded ones: a window that goes to 144 dpi and back to 96 has
  // its 96-dpi pixels again. What the program changed since the last scaling is taken over into
  // that base, each edge and the font on its own.
  void ChangeScale(int M, int D) override;
  // The resolution the control is laid out for: 96 until its form is scaled.
  int CurrentPPI() const { return currentPPI_; }
  // The scaling is complete (the form fitted itself and its labels their texts): what the control
  // now has is what the next scaling compares with. Windowed controls tell their children.
  virtual void ScaleSettled();

 protected:
  // Hooks for subclasses.
  virtual void TextChanged() {}
  virtual void FontChanged();
  virtual void VisibleChanged() {}
  virtual void BoundsChanged() {}
  // The parent's font or colour changed: take them over if ParentFont/ParentColor.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  // A control sized by its content (labels, pictures) computes its size here.
  virtual void AdjustSize() {}
  void Loaded() override;
  // During loading no size adjustments or events take place.
  bool Loading() const;
  // The rounding of ChangeScale, the form's included: v × M ÷ D to the nearest integer, halves
  // away from zero; a font height with its magnitude rounded down (glyphs grow by more than the
  // factor, as hinting snaps stems to whole pixels, so text keeps fitting the boxes).
  static int ScaleRounded(int v, int M, int D);
  static int ScaleFontHeight(int height, int M, int D);
  // The bounds and the font height at CurrentPPI, scaled from the base the first scaling took.
  TRect ScaledBaseBounds() const;
  // The base's width and height scaled as such (a form's, whose place is the screen's business).
  TPoint ScaledBaseSize() const;
  int ScaledBaseFontHeight() const;

  // Left button pressed inside: a release inside makes a click.
  bool clickPending_ = false;

 private:
  friend class TWinControl;

  TWinControl* parent_ = nullptr;
  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  AnsiString text_;
  TFont font_;
  bool parentFont_ = true;
  bool followingParent_ = false;  // the font is being copied from the parent
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  AnsiString hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TCursor cursor_ = crDefault;
  TTracked<TPopupMenu> popupMenu_;
  TTracked<TControl> describer_;
  int currentPPI_ = 96;
  // What ChangeScale works from: the bounds and the font height at the resolution `ppi`, and the
  // values the last scaling left, to tell what the program changed since.
  struct ScaleBase {
    int ppi = 96;
    TRect bounds;
    int fontHeight = 0;
    TRect scaledBounds;
    int scaledFontHeight = 0;
  };
  // Takes the base at the first scaling, or over into it what changed since the last one.
  void UpdateScaleBase();
  std::unique_ptr<ScaleBase> scaleBase_;
  // Given by the accessible tree on first use.
  friend class TAccessibleTree;
  mutable platform::AccessibleId accessibleId_ = 0;
};

// Controls that draw inside their parent and have no focus: labels, shapes, pictures.
class TGraphicControl : public TControl {
  VCL_CLASS_INFO
 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
};

// Controls that can hold the keyboard focus and contain other controls.
class TWinControl : public TControl {
  VCL_CLASS_INFO
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }
  bool AdoptChild(TComponent* child) override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_[static_cast<std::size_t>(index)]; }
  // Children in painting order: graphic controls first (in their order), then windowed ones.
  std::vector<TControl*> PaintOrder() const;
  // The topmost visible child at a client point (optionally also disabled ones), or nullptr.
  TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWindowed = true) const;

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // Children that take part in tabbing, in tab order.
  std::vector<TWinControl*> TabList() const;

  bool Focused() const;
  virtual bool CanFocus() const;
  void SetFocus();

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Keyboard input, called by the form for the focused control, in the classic order: KeyDown
  // with the key code (clearing `key` eats the key), then, unless eaten, KeyPress with each
  // character the key types. Keys that type control characters deliver them to KeyPress as
  // well: Backspace #8, Enter #13, Escape #27, and Ctrl+letter its code 1..26 (Ctrl+C #3,
  // Ctrl+V #22, Ctrl+X #24, Ctrl+Z #26, Ctrl+A #1). Edit boxes act on those characters, not on
  // the key codes, so that a key filter in KeyPress sees every editing request once.
  virtual void KeyDown(int& key, TShiftState shift);
  virtual void KeyUp(int& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // Text typed as a whole (an input method may deliver several characters at once).
  virtual void TypeText(const AnsiString& text);
  // Focus changes.
  virtual void DoEnter();
  virtual void DoExit();
  // Whether the control wants Tab itself instead of the form's navigation.
  virtual bool WantsTab() const { return false; }
  // Whether a press at client point p focuses the control (before its MouseDown runs).
  virtual bool TakesFocusOnPress(TPoint /*p*/) const { return true; }
  // The child that should take the focus when this one gets it (composite controls).
  virtual TWinControl* FocusTarget() { return this; }
  // The form dropped the focus from here without an exit (this control, a parent or the form was
  // hidden, or it left the form): close what only a focused control keeps open.
  virtual void FocusRemoved() {}

  void Paint(TCanvas& canvas) override;
  void ChangeScale(int M, int D) override;
  void ScaleSettled() override;

  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  bool FocusAccessible() override;

 protected:
  void ParentFontChanged() override;
  void ParentColorChanged() override;
  void FontChanged() override;

 private:
  friend class TControl;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);

  std::vector<TControl*> controls_;
  int tabOrder_ = -1;
  bool tabStop_ = false;
};

// A windowed control that paints itself with a canvas of its own (in VCL terms).
class TCustomControl : public TWinControl {
  VCL_CLASS_INFO
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
};

}  // namespace vcl
