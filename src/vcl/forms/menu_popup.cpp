#include "vcl/forms/menu_popup.h"

#include <algorithm>

#include "runtime/codepage.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/menu.h"
#include "vcl/graphics/classic_paint.h"
#include "vcl/graphics/draw_text.h"

namespace vcl {

namespace {

int RowHeight(const TFont& font) { return font.Metrics().height + 6; }

}  // namespace

TMenuPopup::TMenuPopup(TPopupMenu& menu) : menu_(menu) { font_.SetColor(clMenuText); }

TMenuPopup::~TMenuPopup() = default;

bool TMenuPopup::Show(TPoint screen) {
  if (IsOpen()) Dismiss();
  entries_.clear();
  TCanvas measure;
  measure.Font().Assign(font_);
  const int rowHeight = RowHeight(font_);
  int captionWidth = 0;
  int y = kBorder;
  TMenuItem* root = menu_.Items();
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (!item->Visible()) continue;
    const int height = item->IsLine() ? kSeparatorHeight : rowHeight;
    entries_.push_back({item, {kBorder, y, 0, y + height}});
    y += height;
    if (item->IsLine()) continue;
    TRect r{0, 0, 0, 0};
    DrawTextAnsi(measure, item->Caption(), r, DT_CALCRECT | DT_SINGLELINE);
    captionWidth = std::max(captionWidth, r.Width());
  }
  if (entries_.empty()) return false;
  const int width = 2 * kBorder + kCheckArea + captionWidth + kCheckArea;
  const int height = y + kBorder;
  for (Entry& e : entries_) e.rect.right = width - kBorder;

  // Like the system's menus: to the left of or above the point where there is no room right of
  // or below it, and never off the monitor that holds the point.
  const TRect area = platform::Current().MonitorAt(screen);
  int left = screen.x;
  int top = screen.y;
  if (left + width > area.right) left -= width;
  if (top + height > area.bottom) top -= height;
  left = std::max(area.left, std::min(left, area.right - width));
  top = std::max(area.top, std::min(top, area.bottom - height));

  highlight_ = -1;
  armed_ = false;
  openedAt_ = {screen.x - left, screen.y - top};
  Open(Bounds(left, top, width, height), true);
  return true;
}

void TMenuPopup::Dismiss() { Close(); }

void TMenuPopup::Closed() {
  highlight_ = -1;
  armed_ = false;
}

TMenuItem* TMenuPopup::Highlighted() const {
  return highlight_ >= 0 ? entries_[static_cast<std::size_t>(highlight_)].item.Get() : nullptr;
}

void TMenuPopup::HighlightFirst() {
  highlight_ = -1;
  MoveHighlight(1);
}

TRect TMenuPopup::ItemRect(const TMenuItem* item) const {
  for (const Entry& e : entries_) {
    if (e.item == item) return e.rect;
  }
  return {};
}

int TMenuPopup::EntryAt(TPoint p) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].rect.Contains(p)) return static_cast<int>(i);
  }
  return -1;
}

bool TMenuPopup::Choosable(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
  const TMenuItem* item = entries_[static_cast<std::size_t>(index)].item;
  return item && !item->IsLine() && item->Enabled();
}

void TMenuPopup::SetHighlight(int index) {
  if (index == highlight_) return;
  highlight_ = index;
  Invalidate();
  // Screen readers follow the highlight as the focus inside the menu.
  if (index >= 0 && AccessibilityListening()) {
    const platform::AccessibleId item = TAccessibleTree::IdOfPart(TAccessibleTree::IdOf(*this), index);
    NotifyAccessibleState(item, platform::kAccSelected, true);
    NotifyAccessible(platform::AccessibleEvent::Kind::Focus, item);
  }
}

// --- Screen readers ---------------------------------------------------------------------------------

void TMenuPopup::DescribeAccessible(platform::AccessibleInfo& info) const {
  info.role = platform::AccessibleRole::PopupMenu;
  info.states = platform::kAccEnabled | platform::kAccVisible | platform::kAccShowing | platform::kAccModal;
}

void TMenuPopup::DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const {
  const TMenuItem* item = entries_[static_cast<std::size_t>(index)].item;
  if (!item) return;
  if (item->IsLine()) {
    info.role = platform::AccessibleRole::Separator;
    info.states = platform::kAccEnabled | platform::kAccVisible | platform::kAccShowing;
    return;
  }
  info.role = platform::AccessibleRole::MenuItem;
  // '&' marks the access key and is not read.
  AnsiString caption;
  for (char c : item->Caption()) {
    if (c != '&') caption += c;
  }
  info.name = AnsiToUtf8(caption);
  info.states = platform::kAccVisible | platform::kAccShowing | platform::kAccSelectable;
  if (item->Enabled()) info.states |= platform::kAccEnabled;
  if (index == highlight_) info.states |= platform::kAccSelected | platform::kAccFocused;
  info.actions = {"click"};
}

TRect TMenuPopup::AccessiblePartScreenRect(int index) const {
  const TRect row = entries_[static_cast<std::size_t>(index)].rect;
  return row.Offset(ScreenRect().left, ScreenRect().top);
}

bool TMenuPopup::DoAccessibleAction(int part, int action) {
  if (part < 0 || action != 0 || !Choosable(part)) return false;
  Choose(part);
  return true;
}

void TMenuPopup::MoveHighlight(int step) {
  const int n = static_cast<int>(entries_.size());
  int i = highlight_ >= 0 ? highlight_ : (step > 0 ? -1 : n);
  for (int tries = 0; tries < n; ++tries) {
    i = ((i + step) % n + n) % n;
    if (Choosable(i)) {
      SetHighlight(i);
      return;
    }
  }
}

void TMenuPopup::Choose(int index) {
  TTracked<TMenuItem> item = entries_[static_cast<std::size_t>(index)].item;
  Dismiss();
  // Last: the handler may close the program or destroy the menu together with its form.
  if (item) item->Click();
}

// The mouse, step by step (the surface holds the pointer while the menu is open):
//   move                      -> highlight the choosable row under the pointer, else none
//   press in the menu         -> highlight as a move does
//   press outside the menu    -> close without a choice; the press goes nowhere else
//   release on a choosable row -> close, then run the item's OnClick; elsewhere nothing
// A release counts only after a press in the menu or a move away from the opening point, so
// that the release of the click that opened the menu chooses nothing.
void TMenuPopup::MouseMove(TPoint p, unsigned) {
  if (!(p == openedAt_)) armed_ = true;
  const int i = EntryAt(p);
  SetHighlight(Choosable(i) ? i : -1);
}

void TMenuPopup::MouseDown(platform::MouseButton, TPoint p) {
  armed_ = true;
  const int i = EntryAt(p);
  SetHighlight(Choosable(i) ? i : -1);
}

void TMenuPopup::MouseUp(platform::MouseButton, TPoint p) {
  if (!armed_) return;
  const int i = EntryAt(p);
  if (Choosable(i)) Choose(i);
}

void TMenuPopup::PressOutside() { Dismiss(); }

void TMenuPopup::KeyDown(int key, unsigned) {
  switch (key) {
    case platform::kKeyUp:
      MoveHighlight(-1);
      break;
    case platform::kKeyDown:
      MoveHighlight(1);
      break;
    case platform::kKeyHome:
      highlight_ = -1;
      MoveHighlight(1);
      Invalidate();
      break;
    case platform::kKeyEnd:
      highlight_ = -1;
      MoveHighlight(-1);
      Invalidate();
      break;
    case platform::kKeyReturn:
      if (Choosable(highlight_)) {
        Choose(highlight_);
      } else {
        Dismiss();
      }
      break;
    case platform::kKeyEscape:
      Dismiss();
      break;
    default:
      break;
  }
}

void TMenuPopup::Paint(TCanvas& canvas) {
  const TRect all{0, 0, ScreenRect().Width(), ScreenRect().Height()};
  canvas.Brush() = TBrush{clMenu, TBrushStyle::bsSolid};
  canvas.FillRect(all);
  // Raised edge: light and white above and left, dark grey and grey below and right.
  auto frame = [&canvas](const TRect& r, TColor topLeft, TColor bottomRight) {
    canvas.Brush().Color = topLeft;
    canvas.FillRect({r.left, r.top, r.right - 1, r.top + 1});
    canvas.FillRect({r.left, r.top, r.left + 1, r.bottom - 1});
    canvas.Brush().Color = bottomRight;
    canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom});
    canvas.FillRect({r.right - 1, r.top, r.right, r.bottom});
  };
  frame(all, cl3DLight, cl3DDkShadow);
  frame({1, 1, all.right - 1, all.bottom - 1}, clBtnHighlight, clBtnShadow);

  canvas.Font().Assign(font_);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const TMenuItem* item = e.item;
    if (!item) continue;
    if (item->IsLine()) {
      const int y = e.rect.top + kSeparatorHeight / 2;
      canvas.Brush().Color = clBtnShadow;
      canvas.FillRect({e.rect.left + 1, y, e.rect.right - 1, y + 1});
      canvas.Brush().Color = clBtnHighlight;
      canvas.FillRect({e.rect.left + 1, y + 1, e.rect.right - 1, y + 2});
      continue;
    }
    const bool highlighted = static_cast<int>(i) == highlight_;
    if (highlighted) {
      canvas.Brush().Color = clHighlight;
      canvas.FillRect(e.rect);
    }
    canvas.Font().SetColor(highlighted ? clHighlightText : clMenuText);
    const int textHeight = canvas.TextHeight("0");
    const int top = e.rect.top + (e.rect.Height() - textHeight) / 2;
    TRect text{e.rect.left + kCheckArea, top, e.rect.right - kCheckArea, top + textHeight};
    DrawControlText(canvas, text, item->Caption(), DT_SINGLELINE, item->Enabled());
  }
}

}  // namespace vcl
