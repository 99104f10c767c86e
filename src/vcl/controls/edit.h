// Single-line edit boxes. TCustomEdit holds the editing model and does everything a text box
// does with the keyboard, the mouse and the clipboard; the spin edit and the combo box build on
// it and keep room for their buttons. TEdit publishes it for layouts.
//
// The text lives in the editing model only: Text reads it there and every change of it, by the
// program (SetText) or by the user, is published from one place (Changed), which raises OnChange
// at once and once per change. A write of the text the box already shows changes nothing and
// raises nothing, and nothing is raised while the form loads.
#pragma once

#include <cstdint>

#include "vcl/controls/edit_text.h"
#include "vcl/forms/control.h"

namespace vcl {

class TPopupMenu;

enum class TBorderStyle { bsNone, bsSingle };
template <>
struct EnumNames<TBorderStyle> {
  static inline const std::vector<std::string_view> names = {"bsNone", "bsSingle"};
};

class TCustomEdit : public TWinControl {
  VCL_CLASS_INFO
 public:
  explicit TCustomEdit(TComponent* owner);
  ~TCustomEdit() override;

  const AnsiString& Text() const override { return model_.Text(); }
  // A write by the program: the caret goes to the start and nothing is left to undo.
  void SetText(const AnsiString& text) override;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  // 0: unlimited. Limits what the user types or pastes; the program may set any text.
  int MaxLength() const { return model_.MaxLength(); }
  void SetMaxLength(int length) { model_.SetMaxLength(length); }

  // The selection, as the program sees it.
  int SelStart() const { return model_.SelStart(); }
  int SelLength() const { return model_.SelLength(); }
  AnsiString SelText() const { return model_.SelText(); }
  // Selects [start, start + length), the caret at the end.
  void SetSelection(int start, int length);
  void SelectAll();

  // The editing commands of the keyboard and the context menu. They act as the user's: each
  // change of the text raises OnChange.
  bool CanUndo() const { return !readOnly_ && model_.CanUndo(); }
  void Undo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();

  const TEditText& Editor() const { return model_; }

  TNotifyEvent OnChange;

  // --- Behaviour -------------------------------------------------------------------------------
  void Paint(TCanvas& canvas) override;
  void KeyDown(int& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  // The system's editing menu over the text, unless the program gave the box a menu of its own;
  // the buttons of the spin edit and the combo box show the menu of the window under them.
  bool ShowsOwnContextMenu(TPoint screen) const override;
  void ContextMenu(TPoint screen) override;

  // --- Screen readers ----------------------------------------------------------------------------
  // A text named by its label (or hint), with its content, caret and selection. A new text from a
  // screen reader comes in as a paste over the whole text does.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  bool SetAccessibleText(const AnsiString& text) override;
  bool SetAccessibleSelection(int start, int end) override;
  // On: a screen reader speaks the box's new text wherever the focus is (a polite live region),
  // for a box that shows a result.
  bool AnnouncesChanges() const { return announcesChanges_; }
  void SetAnnouncesChanges(bool on) { announcesChanges_ = on; }

 protected:
  // Where the text goes, in control coordinates: inside the border, less the room of buttons.
  virtual TRect EditRect() const;
  // Whether p (control coordinates) lies on a button of the box rather than on its text.
  virtual bool OnButton(TPoint /*p*/) const { return false; }
  // Publishes a change of the box (its text, or the combo box's choice): repaints and raises
  // OnChange, except while the form loads. A handler may destroy the box.
  void Changed();
  // Types the user's key `c` into the model in place of the selection; false when MaxLength
  // leaves no room. The combo box completes the text here.
  virtual bool TypeIntoModel(char c) { return model_.TypeChar(c); }
  // Tells screen readers that the text changed (as a whole: what it was went, the new came).
  virtual void AnnounceTextChange();
  const AnsiString& AnnouncedText() const { return announcedText_; }
  // The user has edited the model; `before` is the model's Revision() from before the edit.
  // Publishes the edit: OnChange when the text changed. The combo box also follows the text with
  // its choice.
  virtual void UserEdited(std::uint64_t before);
  TEditText& Model() { return model_; }
  // Brings the model's character widths and view width up to date with the font and bounds.
  void PrepareModel();
  // The focus is shown (caret, selection) only while the box has it in an active form.
  bool ShowingFocus() const;
  int LineHeight() const { return lineHeight_; }
  // The top of the text line inside EditRect.
  int TextTop() const;
  // Paints the border, the background and the text; subclasses add their buttons.
  void PaintEdit(TCanvas& canvas);
  int BorderWidth() const { return borderStyle_ == TBorderStyle::bsSingle ? 2 : 0; }

 private:
  // Runs one edit of the user's on the model (`edit` returns whether it did anything) and, when it
  // did, publishes it through UserEdited.
  template <class F>
  bool EditByUser(F&& edit);
  void HandleKeyDown(int& key, TShiftState shift);
  void HandleKeyPress(char& key);
  // Offers what the user has selected to other programs (the desktop's selection that a middle
  // click pastes) as it changes, and withdraws the offer when the selection goes. A selection
  // made by the focus arriving is not offered: it would replace what the user selected elsewhere.
  void OfferSelection();
  // Pastes the desktop's selection at the pointer (a middle click).
  void PasteSelectionAt(int x);
  void PaintText(TCanvas& canvas);
  void BuildEditMenu();
  int IndexAt(int x) const;

  TEditText model_;
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
  bool readOnly_ = false;
  // A left press in the text: moves extend the selection until the release.
  bool selecting_ = false;
  // The selection last offered, while this box's offer stands.
  struct Offered {
    int start = 0;
    int end = 0;
    std::uint64_t revision = 0;
    friend bool operator==(const Offered&, const Offered&) = default;
  } offered_;
  platform::FontId widthsFont_ = -1;
  std::uint64_t widthsSerial_ = 0;
  int lineHeight_ = 13;
  TPopupMenu* editMenu_ = nullptr;
  bool announcesChanges_ = false;
  // The text screen readers were last told of.
  AnsiString announcedText_;
};

class TEdit : public TCustomEdit {
  VCL_CLASS_INFO
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

}  // namespace vcl
