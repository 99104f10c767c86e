#include "vcl/controls/radio_group.h"

#include <algorithm>

#include "platform/backend.h"
#include "runtime/codepage.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/form.h"
#include "vcl/graphics/classic_paint.h"
#include "vcl/graphics/draw_text.h"

namespace vcl {

namespace {
// The caption of an item starts this far right of its button's left edge.
int CaptionLeft(int zoom) { return (kRadioSize + 4) * zoom; }
}  // namespace

const TClassInfo& TRadioGroup::StaticClass() {
  static const TClassInfo info = TClassBuilder<TRadioGroup>("TRadioGroup", &TCustomControl::StaticClass())
                                     .Object("Items", &TRadioGroup::Items)
                                     .Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex)
                                     .Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns)
                                     .Creatable()
                                     .Build();
  return info;
}

TRadioGroup::TRadioGroup(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 105);
  SetParentColor(true);
  SetTabStop(true);
  items_.OnChange = [this] {
    if (!Loading() && itemIndex_ >= items_.Count()) itemIndex_ = -1;
    heldItem_ = pushedItem_ = -1;
    Invalidate();
  };
}

void TRadioGroup::SetItemIndex(int index) {
  // The layout may give the index before the items: take it as it is and check it in Loaded.
  if (Loading()) {
    itemIndex_ = index;
    return;
  }
  index = std::clamp(index, -1, items_.Count() - 1);
  if (index == itemIndex_) return;
  const int old = itemIndex_;
  itemIndex_ = index;
  Invalidate();
  if (AccessibilityListening()) {
    const platform::AccessibleId self = TAccessibleTree::IdOf(*this);
    if (old >= 0) NotifyAccessibleState(TAccessibleTree::IdOfPart(self, old), platform::kAccChecked, false);
    if (index >= 0) {
      const platform::AccessibleId item = TAccessibleTree::IdOfPart(self, index);
      NotifyAccessibleState(item, platform::kAccChecked, true);
      // The focus moves with the check, inside the focused group.
      if (Focused()) NotifyAccessible(platform::AccessibleEvent::Kind::Focus, item);
    }
  }
  Click();
}

void TRadioGroup::Loaded() {
  TCustomControl::Loaded();
  if (itemIndex_ < -1 || itemIndex_ >= items_.Count()) itemIndex_ = -1;
}

void TRadioGroup::SetColumns(int columns) {
  columns = std::clamp(columns, 1, 16);
  if (columns == columns_) return;
  columns_ = columns;
  Invalidate();
}

// As the classic radio group: below a caption line of the font's height, the rest of the
// client area is shared evenly by the rows, the odd pixels split above and below.
TRect TRadioGroup::ButtonRect(int index) const {
  const int count = items_.Count();
  if (index < 0 || index >= count) return {};
  const int lineHeight = FontRef().Metrics().height;
  const int perColumn = (count + columns_ - 1) / columns_;
  const int columnWidth = (Width() - 10) / columns_;
  const int area = Height() - lineHeight - 5;
  const int rowHeight = area / perColumn;
  const int topMargin = lineHeight + 1 + (area % perColumn) / 2;
  const int left = (index / perColumn) * columnWidth + 8;
  const int top = (index % perColumn) * rowHeight + topMargin;
  return {left, top, left + columnWidth, top + rowHeight};
}

int TRadioGroup::ItemAt(TPoint p) const {
  for (int i = 0; i < items_.Count(); ++i) {
    if (ButtonRect(i).Contains(p)) return i;
  }
  return -1;
}

int TRadioGroup::FocusedItem() const {
  if (items_.Count() == 0) return -1;
  return itemIndex_ >= 0 ? itemIndex_ : 0;
}

void TRadioGroup::SetPushedItem(int index) {
  if (index == pushedItem_) return;
  pushedItem_ = index;
  Invalidate();
}

// Choosing, step by step (a press on an item has already focused the group):
//   left press on an item       -> that item held and drawn pushed; OnMouseDown
//   move while held             -> drawn pushed only while the pointer is on that item
//   left release on that item   -> it becomes the chosen one: OnClick when it was not already
//   left release elsewhere      -> nothing chosen
//   Up/Left, Down/Right         -> the previous/next item is chosen (wrapping round): OnClick
//   Space up after Space down   -> the focused item is chosen
// The group never makes a click of its own from a press and release: OnClick means a new choice.
void TRadioGroup::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    heldItem_ = ItemAt({x, y});
    SetPushedItem(heldItem_);
  }
  if (!StillAlive(*this, [&] { TCustomControl::MouseDown(button, shift, x, y); })) return;
  clickPending_ = false;
}

void TRadioGroup::MouseMove(TShiftState shift, int x, int y) {
  if (heldItem_ >= 0) SetPushedItem(ItemAt({x, y}) == heldItem_ ? heldItem_ : -1);
  TCustomControl::MouseMove(shift, x, y);
}

void TRadioGroup::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  clickPending_ = false;
  if (button == TMouseButton::mbLeft) {
    const int held = heldItem_;
    heldItem_ = -1;
    SetPushedItem(-1);
    if (held >= 0 && ItemAt({x, y}) == held) {
      if (!StillAlive(*this, [&] { SetItemIndex(held); })) return;
    }
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TRadioGroup::MouseCaptureLost() {
  heldItem_ = -1;
  SetPushedItem(-1);
  TCustomControl::MouseCaptureLost();
}

void TRadioGroup::KeyDown(int& key, TShiftState shift) {
  if (!StillAlive(*this, [&] { TCustomControl::KeyDown(key, shift); }) || items_.Count() == 0) return;
  const int count = items_.Count();
  const int current = itemIndex_ >= 0 ? itemIndex_ : -1;
  switch (key) {
    case platform::kKeyUp:
    case platform::kKeyLeft:
      SetItemIndex(current < 0 ? count - 1 : (current + count - 1) % count);
      break;
    case platform::kKeyDown:
    case platform::kKeyRight:
      SetItemIndex(current < 0 ? 0 : (current + 1) % count);
      break;
    case platform::kKeySpace:
      spaceHeld_ = true;
      SetPushedItem(FocusedItem());
      break;
    default:
      break;
  }
}

void TRadioGroup::KeyUp(int& key, TShiftState shift) {
  if (!StillAlive(*this, [&] { TCustomControl::KeyUp(key, shift); })) return;
  if (key == platform::kKeySpace && spaceHeld_) {
    spaceHeld_ = false;
    SetPushedItem(-1);
    SetItemIndex(FocusedItem());
  }
}

void TRadioGroup::DoExit() {
  spaceHeld_ = false;
  SetPushedItem(-1);
  TCustomControl::DoExit();
}

void TRadioGroup::Paint(TCanvas& canvas) {
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  canvas.Font().Assign(FontRef());
  DrawGroupFrame(canvas, ClientRect(), Caption(), Color(), Enabled());
  TCustomForm* form = ParentForm();
  const bool showFocus = Focused() && form && form->Active();
  const int zoom = GlyphZoom(CurrentPPI());
  for (int i = 0; i < items_.Count(); ++i) {
    const TRect button = ButtonRect(i);
    DrawRadioGlyph(canvas, button.left, button.top + (button.Height() - kRadioSize * zoom) / 2, i == itemIndex_,
                   i == pushedItem_, Enabled(), zoom);
    const int left = button.left + CaptionLeft(zoom);
    TRect text{left, 0, left, 0};
    DrawTextAnsi(canvas, items_.Strings(i), text, DT_CALCRECT | DT_SINGLELINE);
    const int top = button.top + (button.Height() - text.Height()) / 2;
    text = {text.left, top, std::min(text.right, button.right), top + text.Height()};
    DrawControlText(canvas, text, items_.Strings(i), DT_SINGLELINE, Enabled());
    if (showFocus && i == FocusedItem()) {
      DrawFocusRect(canvas, TRect{text.left - 1, text.top - 1, text.right + 1, text.bottom + 1}.Intersect(button));
    }
  }
}

// --- Screen readers ---------------------------------------------------------------------------------

void TRadioGroup::DescribeAccessible(platform::AccessibleInfo& info) const {
  TCustomControl::DescribeAccessible(info);
  info.role = platform::AccessibleRole::Grouping;
  // The caption's padding is for the eye.
  const std::size_t first = info.name.find_first_not_of(' ');
  info.name = first == std::string::npos ? std::string() : info.name.substr(first);
  while (!info.name.empty() && info.name.back() == ' ') info.name.pop_back();
  // The items take the focus, not the group.
  info.states &= ~(platform::kAccFocusable | platform::kAccFocused);
}

void TRadioGroup::DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const {
  platform::AccessibleInfo group;
  TCustomControl::DescribeAccessible(group);
  info.role = platform::AccessibleRole::RadioButton;
  info.name = AnsiToUtf8(items_.Strings(index));
  info.states = (group.states &
                 (platform::kAccEnabled | platform::kAccVisible | platform::kAccShowing | platform::kAccFocusable)) |
                platform::kAccCheckable;
  if (index == itemIndex_) info.states |= platform::kAccChecked;
  if (Focused() && index == FocusedItem()) info.states |= platform::kAccFocused;
  info.description = AnsiToUtf8(Hint());
  info.actions = {"click"};
}

TRect TRadioGroup::AccessiblePartScreenRect(int index) const {
  const TRect r = AccessibleScreenRect();
  if (r.Empty()) return {};
  return ButtonRect(index).Offset(r.left, r.top);
}

bool TRadioGroup::DoAccessibleAction(int part, int action) {
  if (part < 0 || action != 0 || !Enabled()) return false;
  SetItemIndex(part);
  return true;
}

platform::AccessibleId TRadioGroup::AccessibleFocusId() const {
  const int item = FocusedItem();
  const platform::AccessibleId self = TAccessibleTree::IdOf(*this);
  return item >= 0 ? TAccessibleTree::IdOfPart(self, item) : self;
}

}  // namespace vcl
