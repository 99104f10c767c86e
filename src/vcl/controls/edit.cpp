#include "vcl/controls/edit.h"

#include <algorithm>

#include "platform/backend.h"
#include "runtime/codepage.h"
#include "runtime/translate.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/form.h"
#include "vcl/forms/menu.h"
#include "vcl/graphics/classic_paint.h"

namespace vcl {

namespace {

constexpr char kCtrlA = 0x01;
constexpr char kCtrlC = 0x03;
constexpr char kBackspace = 0x08;
constexpr char kEnter = 0x0D;
constexpr char kCtrlV = 0x16;
constexpr char kCtrlX = 0x18;
constexpr char kCtrlZ = 0x1A;
constexpr char kEscape = 0x1B;
constexpr char kDel = 0x7F;

// A single-line box takes a pasted text up to its first line break, or up to a NUL, where the
// classic boxes' texts end: a NUL inside would be kept, shown as a box and end the number there.
std::string_view FirstLine(std::string_view text) {
  using namespace std::string_view_literals;
  return text.substr(0, text.find_first_of("\r\n\0"sv));
}

// The box whose selection the desktop's selection offers now: only it may withdraw the offer.
TTracked<TCustomEdit>& SelectionOfferer() {
  static TTracked<TCustomEdit> box;
  return box;
}

}  // namespace

const TClassInfo& TCustomEdit::StaticClass() {
  static const TClassInfo info = TClassBuilder<TCustomEdit>("TCustomEdit", &TWinControl::StaticClass()).Build();
  return info;
}

const TClassInfo& TEdit::StaticClass() {
  // The members live in TCustomEdit: the types are given so that they convert to TEdit's.
  static const TClassInfo info =
      TClassBuilder<TEdit>("TEdit", &TCustomEdit::StaticClass())
          .Property<TBorderStyle>("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
          .Property<bool>("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
          .Property<int>("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
          .Event<TNotifyEvent>("OnChange", &TCustomEdit::OnChange)
          .Creatable()
          .Build();
  return info;
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetCursor(crIBeam);
  SetTabStop(true);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  Invalidate();
}

void TCustomEdit::SetReadOnly(bool on) {
  readOnly_ = on;
  Invalidate();
}

// --- Text -----------------------------------------------------------------------------------------

void TCustomEdit::SetText(const AnsiString& text) {
  if (text == model_.Text()) return;
  model_.SetText(text);
  Changed();
}

void TCustomEdit::Changed() {
  Invalidate();
  AnnounceTextChange();
  if (Loading()) return;
  if (OnChange) OnChange(this);
}

void TCustomEdit::UserEdited(std::uint64_t before) {
  if (model_.Revision() != before) {
    Changed();
  } else {
    Invalidate();  // the caret or the selection moved
  }
}

template <class F>
bool TCustomEdit::EditByUser(F&& edit) {
  PrepareModel();
  const std::uint64_t before = model_.Revision();
  if (!edit()) return false;
  UserEdited(before);
  return true;
}

// --- Selection and commands -------------------------------------------------------------------------

void TCustomEdit::SetSelection(int start, int length) {
  model_.Select(start, start + length);
  Invalidate();
}

void TCustomEdit::SelectAll() {
  model_.SelectAll();
  Invalidate();
}

void TCustomEdit::Undo() {
  if (readOnly_) return;
  EditByUser([this] { return model_.Undo(); });
}

void TCustomEdit::CopyToClipboard() {
  if (!model_.HasSelection()) return;
  platform::Current().Clipboard().SetText(AnsiToUtf8(model_.SelText()));
}

void TCustomEdit::CutToClipboard() {
  if (readOnly_ || !model_.HasSelection()) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (readOnly_) return;
  const AnsiString text = Utf8ToAnsi(platform::Current().Clipboard().Text());
  EditByUser([&] { return model_.InsertText(FirstLine(text)); });
}

void TCustomEdit::ClearSelection() {
  if (readOnly_) return;
  EditByUser([this] { return model_.DeleteSelection(); });
}

void TCustomEdit::OfferSelection() {
  auto& clipboard = platform::Current().Clipboard();
  TTracked<TCustomEdit>& offerer = SelectionOfferer();
  if (!model_.HasSelection()) {
    if (offerer == this) {
      clipboard.SetSelectedText({});
      offerer = nullptr;
    }
    return;
  }
  const Offered now{model_.SelStart(), model_.SelEnd(), model_.Revision()};
  if (offerer == this && now == offered_) return;
  clipboard.SetSelectedText(AnsiToUtf8(model_.SelText()));
  offerer = this;
  offered_ = now;
}

// Like a paste, up to the first line break or NUL; where the desktop has no such selection, or it
// holds nothing, the click does nothing at all.
void TCustomEdit::PasteSelectionAt(int x) {
  if (readOnly_) return;
  const AnsiString text = Utf8ToAnsi(platform::Current().Clipboard().SelectedText());
  if (text.empty()) return;
  PrepareModel();
  model_.MoveCaret(IndexAt(x), false);
  EditByUser([&] { return model_.InsertText(FirstLine(text)); });
}

// --- Keyboard -----------------------------------------------------------------------------------------

// Every key the box acts on may change what is selected; any handler on the way may free the box.
void TCustomEdit::KeyDown(int& key, TShiftState shift) {
  TTracked<TCustomEdit> alive(this);
  HandleKeyDown(key, shift);
  if (alive) OfferSelection();
}

void TCustomEdit::KeyPress(char& key) {
  TTracked<TCustomEdit> alive(this);
  HandleKeyPress(key);
  if (alive) OfferSelection();
}

void TCustomEdit::HandleKeyDown(int& key, TShiftState shift) {
  if (!StillAlive(*this, [&] { TWinControl::KeyDown(key, shift); }) || key == 0) return;
  PrepareModel();
  const bool extend = shift.Contains(TShiftStateItem::ssShift);
  const bool ctrl = shift.Contains(TShiftStateItem::ssCtrl);
  switch (key) {
    // A single-line box treats Up and Down as Left and Right.
    case platform::kKeyLeft:
    case platform::kKeyUp:
      model_.MoveLeft(extend, ctrl);
      break;
    case platform::kKeyRight:
    case platform::kKeyDown:
      model_.MoveRight(extend, ctrl);
      break;
    case platform::kKeyHome:
      model_.MoveHome(extend);
      break;
    case platform::kKeyEnd:
      model_.MoveEnd(extend);
      break;
    case platform::kKeyDelete:
      // Delete types no character; the backend's DEL text must not reach KeyPress.
      key = 0;
      if (extend) {
        CutToClipboard();
      } else if (readOnly_) {
        platform::Current().Beep();
      } else {
        EditByUser([this] { return model_.DeleteForward(); });
      }
      return;
    case platform::kKeyInsert:
      if (ctrl) CopyToClipboard();
      if (extend) PasteFromClipboard();
      return;
    default:
      return;
  }
  Invalidate();
}

void TCustomEdit::HandleKeyPress(char& key) {
  if (!StillAlive(*this, [&] { TWinControl::KeyPress(key); }) || key == 0) return;
  PrepareModel();
  switch (key) {
    case kBackspace:
      if (readOnly_) {
        platform::Current().Beep();
      } else {
        EditByUser([this] { return model_.DeleteBackward(); });
      }
      return;
    case kCtrlA:
      SelectAll();
      return;
    case kCtrlC:
      CopyToClipboard();
      return;
    case kCtrlV:
      PasteFromClipboard();
      return;
    case kCtrlX:
      CutToClipboard();
      return;
    case kCtrlZ:
      Undo();
      return;
    case kEnter:
    case kEscape:
      // A single-line box has no use for them.
      platform::Current().Beep();
      return;
    default:
      break;
  }
  const auto c = static_cast<unsigned char>(key);
  if (c < 0x20 || key == kDel) return;
  if (readOnly_ || !EditByUser([&] { return TypeIntoModel(key); })) platform::Current().Beep();
}

// --- Mouse --------------------------------------------------------------------------------------------

int TCustomEdit::IndexAt(int x) const { return model_.IndexAtX(x - EditRect().left); }

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    PrepareModel();
    if (shift.Contains(TShiftStateItem::ssDouble)) {
      model_.SelectWordAt(IndexAt(x));
      selecting_ = false;
    } else {
      model_.MoveCaret(IndexAt(x), shift.Contains(TShiftStateItem::ssShift));
      selecting_ = true;
    }
    Invalidate();
    OfferSelection();
  } else if (button == TMouseButton::mbMiddle) {
    if (!StillAlive(*this, [&] { PasteSelectionAt(x); })) return;
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
  if (selecting_ && shift.Contains(TShiftStateItem::ssLeft)) {
    PrepareModel();
    const int caret = model_.Caret();
    const int first = model_.FirstVisible();
    model_.MoveCaret(IndexAt(x), true);
    if (model_.Caret() != caret || model_.FirstVisible() != first) Invalidate();
    OfferSelection();
  }
  TWinControl::MouseMove(shift, x, y);
}

void TCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) selecting_ = false;
  TWinControl::MouseUp(button, shift, x, y);
}

// --- Focus and the editing menu -------------------------------------------------------------------------

void TCustomEdit::DoEnter() {
  // Entering the box selects its text; a click that brought the focus places the caret after this.
  PrepareModel();
  model_.SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::BuildEditMenu() {
  editMenu_ = new TPopupMenu(this);
  auto add = [this](const char* utf8Caption, std::function<void()> action) {
    auto* item = new TMenuItem(editMenu_);
    item->SetCaption(i18n::TranslateAnsi(utf8Caption));
    // Each command may change what is selected.
    if (action) {
      item->OnClick = [this, action = std::move(action)](TObject*) {
        TTracked<TCustomEdit> alive(this);
        action();
        if (alive) OfferSelection();
      };
    }
    editMenu_->Items()->Add(item);
    return item;
  };
  add(N_("Отменить"), [this] { Undo(); });
  add("-", nullptr);
  add(N_("Вырезать"), [this] { CutToClipboard(); });
  add(N_("Копировать"), [this] { CopyToClipboard(); });
  add(N_("Вставить"), [this] { PasteFromClipboard(); });
  add(N_("Удалить"), [this] { ClearSelection(); });
  add("-", nullptr);
  add(N_("Выделить все"), [this] { SelectAll(); });
}

bool TCustomEdit::ShowsOwnContextMenu(TPoint screen) const {
  return PopupMenu() == nullptr && !OnButton(ScreenToClient(screen));
}

void TCustomEdit::ContextMenu(TPoint screen) {
  if (!Focused() && CanFocus()) {
    if (!StillAlive(*this, [&] { SetFocus(); })) return;
  }
  if (!editMenu_) BuildEditMenu();
  const bool selection = model_.HasSelection();
  const bool writable = !readOnly_;
  TMenuItem* items = editMenu_->Items();
  items->Items(0)->SetEnabled(CanUndo());
  items->Items(2)->SetEnabled(writable && selection);
  items->Items(3)->SetEnabled(selection);
  // Without asking the clipboard's owner, which may keep the menu waiting.
  items->Items(4)->SetEnabled(writable && platform::Current().Clipboard().MayHaveText());
  items->Items(5)->SetEnabled(writable && selection);
  items->Items(7)->SetEnabled(!model_.AllSelected());
  editMenu_->SetPopupComponent(this);
  editMenu_->Popup(screen.x, screen.y);
}

// --- Painting -----------------------------------------------------------------------------------------

TRect TCustomEdit::EditRect() const {
  const int b = BorderWidth();
  // One pixel of margin left and right of the text, as the classic box keeps; a box without a
  // border uses its whole width, so that a text one pixel narrower than the box fits with the caret.
  const int margin = b > 0 ? 1 : 0;
  const int left = b + margin;
  return {left, b, std::max(left, Width() - b - margin), std::max(b, Height() - b)};
}

int TCustomEdit::TextTop() const {
  // Centred in the text area, an odd pixel left below.
  const TRect r = EditRect();
  return r.top + std::max(0, (r.Height() - lineHeight_) / 2);
}

void TCustomEdit::PrepareModel() {
  const platform::FontId font = FontRef().Handle();
  const std::uint64_t serial = platform::InstallSerial();
  if (font != widthsFont_ || serial != widthsSerial_) {
    widthsFont_ = font;
    widthsSerial_ = serial;
    lineHeight_ = FontRef().Metrics().height;
    model_.SetCharWidths(CharMeasureOf(FontRef()));
  }
  model_.SetViewWidth(EditRect().Width());
}

bool TCustomEdit::ShowingFocus() const {
  const TCustomForm* form = ParentForm();
  return Focused() && form && form->Active();
}

void TCustomEdit::Paint(TCanvas& canvas) { PaintEdit(canvas); }

void TCustomEdit::PaintEdit(TCanvas& canvas) {
  PrepareModel();
  canvas.Brush() = TBrush{Color(), TBrushStyle::bsSolid};
  canvas.FillRect(ClientRect());
  if (borderStyle_ == TBorderStyle::bsSingle) DrawSunkenEdge(canvas, ClientRect());
  PaintText(canvas);
}

void TCustomEdit::PaintText(TCanvas& canvas) {
  const TRect area = EditRect();
  if (area.Empty()) return;
  const TRect savedClip = canvas.Clip();
  const TPoint origin = canvas.Origin();
  canvas.SetClip(savedClip.Intersect(area.Offset(origin.x, origin.y)));

  const bool focus = ShowingFocus();
  const int selStart = focus ? model_.SelStart() : 0;
  const int selEnd = focus ? model_.SelEnd() : 0;
  const int top = TextTop();
  const int baseline = top + FontRef().Metrics().ascent;
  const TColor textColor = Enabled() ? FontRef().Color() : clGrayText;
  const AnsiString& text = model_.Text();

  // Only the characters in view are drawn, each at the place the model measures for it, so
  // that caret, selection and mouse agree to the pixel.
  int x = area.left;
  const int last = model_.LastVisible();
  for (int i = model_.FirstVisible(); i < last; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    const int w = model_.CharWidth(c);
    const bool selected = i >= selStart && i < selEnd;
    if (selected) {
      canvas.Brush() = TBrush{clHighlight, TBrushStyle::bsSolid};
      canvas.FillRect({x, top, x + w, top + lineHeight_});
    }
    const char32_t u = AnsiCharToUnicode(static_cast<unsigned char>(c));
    canvas.DrawRun(std::u32string_view(&u, 1), x, baseline, selected ? clHighlightText : textColor);
    x += w;
  }

  if (focus) {
    // The caret inverts what lies under it, like the system caret.
    const int cx = area.left + model_.CaretX();
    for (int y = top; y < top + lineHeight_; ++y) {
      const TColor under = canvas.PixelAt(cx, y);
      if (under == clNone) continue;
      canvas.Pixel(cx, y, static_cast<TColor>(~static_cast<std::uint32_t>(under) & 0xFFFFFF));
    }
  }
  canvas.SetClip(savedClip);
}

// --- Screen readers ---------------------------------------------------------------------------------

void TCustomEdit::DescribeAccessible(platform::AccessibleInfo& info) const {
  TWinControl::DescribeAccessible(info);
  info.role = platform::AccessibleRole::Text;
  info.name.clear();  // the text is the content, not the name
  platform::AccessibleText text;
  text.utf8 = AnsiToUtf8(model_.Text());
  text.caret = model_.Caret();
  text.selectionStart = model_.SelStart();
  text.selectionEnd = model_.SelEnd();
  text.editable = !readOnly_;
  info.text = std::move(text);
  info.states |= platform::kAccSingleLine | (readOnly_ ? platform::kAccReadOnly : platform::kAccEditable);
  if (announcesChanges_) info.live = "polite";
}

bool TCustomEdit::SetAccessibleText(const AnsiString& text) {
  if (readOnly_ || !Enabled()) return false;
  PrepareModel();
  model_.SelectAll();
  const std::string_view line = FirstLine(text);
  // Nothing new to put in: the whole text goes, as a delete over the selection does.
  EditByUser([&] { return line.empty() ? model_.DeleteSelection() : model_.InsertText(line); });
  return true;
}

bool TCustomEdit::SetAccessibleSelection(int start, int end) {
  if (start < 0 || end < start || end > model_.Length()) return false;
  SetSelection(start, end - start);
  return true;
}

void TCustomEdit::AnnounceTextChange() {
  const AnsiString& now = model_.Text();
  if (now == announcedText_) return;
  if (AccessibilityListening()) {
    platform::AccessibleEvent event;
    event.id = TAccessibleTree::IdOf(*this);
    event.offset = 0;
    if (!announcedText_.empty()) {
      event.kind = platform::AccessibleEvent::Kind::TextRemoved;
      event.text = AnsiToUtf8(announcedText_);
      NotifyAccessible(event);
    }
    if (!now.empty()) {
      event.kind = platform::AccessibleEvent::Kind::TextInserted;
      event.text = AnsiToUtf8(now);
      NotifyAccessible(event);
    }
    NotifyAccessibleDescribed(*this);
  }
  announcedText_ = now;
}

}  // namespace vcl
