#include "vcl/controls/combo_list.h"

#include <algorithm>

#include "platform/backend.h"
#include "runtime/codepage.h"
#include "vcl/controls/combo_box.h"
#include "vcl/forms/accessible_tree.h"
#include "vcl/graphics/classic_paint.h"
#include "vcl/graphics/draw_text.h"

namespace vcl {

TComboList::TComboList(TComboBox& box) : box_(box) {}

TComboList::~TComboList() = default;

int TComboList::Count() const { return box_.ItemsRef().Count(); }

int TComboList::MaxTop() const { return std::max(0, Count() - rows_); }

bool TComboList::HasScrollBar() const { return Count() > rows_; }

void TComboList::Show(int highlight) {
  itemHeight_ = std::max(1, box_.FontRef().Metrics().height);
  rows_ = std::max(1, std::min(Count(), box_.DropDownCount()));
  const int width = box_.Width();
  const int height = rows_ * itemHeight_ + 2;

  // Below the box, or above it when its monitor ends first; never past that monitor's sides.
  const TPoint topLeft = box_.ClientToScreen({0, 0});
  const TRect screen = platform::Current().MonitorOf(Bounds(topLeft.x, topLeft.y, width, box_.Height()));
  int y = topLeft.y + box_.Height();
  if (y + height > screen.bottom && topLeft.y - height >= screen.top) y = topLeft.y - height;
  const int x = std::clamp(topLeft.x, screen.left, std::max(screen.left, screen.right - width));

  draggingThumb_ = false;
  arrowHeld_ = 0;
  top_ = 0;
  highlight_ = highlight >= 0 && highlight < Count() ? highlight : -1;
  if (highlight_ >= 0) SetTop(std::min(highlight_, MaxTop()));
  Open(Bounds(x, y, width, height), true);
}

// --- Geometry ---------------------------------------------------------------------------------------

TRect TComboList::ItemsRect() const {
  const TRect all{0, 0, ScreenRect().Width(), ScreenRect().Height()};
  TRect r{all.left + 1, all.top + 1, all.right - 1, all.bottom - 1};
  if (HasScrollBar()) r.right -= kScrollBarWidth;
  return r;
}

TRect TComboList::ItemRect(int index) const {
  if (index < top_ || index >= top_ + rows_ || index >= Count()) return {};
  const TRect items = ItemsRect();
  const int y = items.top + (index - top_) * itemHeight_;
  return {items.left, y, items.right, y + itemHeight_};
}

int TComboList::ItemAt(TPoint p) const {
  const TRect items = ItemsRect();
  if (!items.Contains(p)) return -1;
  const int index = top_ + (p.y - items.top) / itemHeight_;
  return index < Count() ? index : -1;
}

TRect TComboList::ScrollBarRect() const {
  if (!HasScrollBar()) return {};
  const TRect items = ItemsRect();
  return {items.right, items.top, items.right + kScrollBarWidth, items.bottom};
}

TRect TComboList::UpArrowRect() const {
  const TRect bar = ScrollBarRect();
  return {bar.left, bar.top, bar.right, std::min(bar.bottom, bar.top + kScrollBarWidth)};
}

TRect TComboList::DownArrowRect() const {
  const TRect bar = ScrollBarRect();
  return {bar.left, std::max(bar.top, bar.bottom - kScrollBarWidth), bar.right, bar.bottom};
}

TRect TComboList::TrackRect() const {
  const TRect bar = ScrollBarRect();
  return {bar.left, UpArrowRect().bottom, bar.right, std::max(UpArrowRect().bottom, DownArrowRect().top)};
}

TRect TComboList::ThumbRect() const {
  if (!HasScrollBar()) return {};
  const TRect track = TrackRect();
  const int length = track.Height();
  const int thumb = std::min(length, std::max(kMinThumb, length * rows_ / Count()));
  const int offset = MaxTop() > 0 ? (length - thumb) * top_ / MaxTop() : 0;
  return {track.left, track.top + offset, track.right, track.top + offset + thumb};
}

// --- State ------------------------------------------------------------------------------------------

void TComboList::SetTop(int top) {
  top = std::clamp(top, 0, MaxTop());
  if (top == top_) return;
  top_ = top;
  Invalidate();
}

void TComboList::SetHighlight(int index) {
  if (index == highlight_) return;
  highlight_ = index;
  Invalidate();
  // Screen readers follow the highlight as the focus inside the list.
  if (index >= 0 && AccessibilityListening()) {
    const platform::AccessibleId item = TAccessibleTree::IdOfPart(TAccessibleTree::IdOf(*this), index);
    NotifyAccessibleState(item, platform::kAccSelected, true);
    NotifyAccessible(platform::AccessibleEvent::Kind::Focus, item);
  }
}

// --- Screen readers ---------------------------------------------------------------------------------

void TComboList::DescribeAccessible(platform::AccessibleInfo& info) const {
  info.role = platform::AccessibleRole::List;
  info.states = platform::kAccEnabled | platform::kAccVisible | platform::kAccShowing | platform::kAccModal;
}

void TComboList::DescribeAccessiblePart(int index, platform::AccessibleInfo& info) const {
  info.role = platform::AccessibleRole::ListItem;
  info.name = AnsiToUtf8(box_.ItemsRef().Strings(index));
  info.states = platform::kAccEnabled | platform::kAccVisible | platform::kAccSelectable;
  if (!ItemRect(index).Empty()) info.states |= platform::kAccShowing;
  if (index == highlight_) info.states |= platform::kAccSelected | platform::kAccFocused;
  info.actions = {"click"};
}

TRect TComboList::AccessiblePartScreenRect(int index) const {
  return ItemRect(index).Offset(ScreenRect().left, ScreenRect().top);
}

bool TComboList::DoAccessibleAction(int part, int action) {
  if (part < 0 || action != 0) return false;
  Choose(part);
  return true;
}

void TComboList::ScrollIntoView(int index) {
  if (index < 0) return;
  if (index < top_) SetTop(index);
  if (index >= top_ + rows_) SetTop(index - rows_ + 1);
}

void TComboList::Choose(int index) {
  Close();
  if (index >= 0) box_.Choose(index);
}

void TComboList::Closed() {
  draggingThumb_ = false;
  arrowHeld_ = 0;
  box_.ListClosed();
}

// --- Input ------------------------------------------------------------------------------------------

void TComboList::KeyDown(int key, unsigned state) {
  const bool alt = (state & platform::kAlt) != 0;
  auto moveTo = [this](int index) {
    if (Count() == 0) return;
    index = std::clamp(index, 0, Count() - 1);
    SetHighlight(index);
    ScrollIntoView(index);
  };
  switch (key) {
    case platform::kKeyUp:
    case platform::kKeyDown:
      if (alt) {
        Close();
      } else if (highlight_ < 0) {
        moveTo(top_);
      } else {
        moveTo(highlight_ + (key == platform::kKeyDown ? 1 : -1));
      }
      break;
    case platform::kKeyPrior:
      moveTo((highlight_ < 0 ? top_ : highlight_) - (rows_ - 1));
      break;
    case platform::kKeyNext:
      moveTo((highlight_ < 0 ? top_ : highlight_) + (rows_ - 1));
      break;
    case platform::kKeyHome:
      moveTo(0);
      break;
    case platform::kKeyEnd:
      moveTo(Count() - 1);
      break;
    case platform::kKeyReturn:
      Choose(highlight_);
      break;
    case platform::kKeyEscape:
    case platform::kKeyF4:
    case platform::kKeyTab:
      Close();
      break;
    default:
      break;
  }
}

void TComboList::MouseDown(platform::MouseButton button, TPoint p) {
  if (button != platform::MouseButton::Left || !HasScrollBar() || !ScrollBarRect().Contains(p)) return;
  if (UpArrowRect().Contains(p)) {
    arrowHeld_ = -1;
    SetTop(top_ - 1);
  } else if (DownArrowRect().Contains(p)) {
    arrowHeld_ = 1;
    SetTop(top_ + 1);
  } else if (ThumbRect().Contains(p)) {
    draggingThumb_ = true;
    thumbGrab_ = p.y - ThumbRect().top;
  } else {
    // A press on the track pages toward the press.
    SetTop(p.y < ThumbRect().top ? top_ - rows_ : top_ + rows_);
  }
  Invalidate();
}

void TComboList::MouseMove(TPoint p, unsigned) {
  if (draggingThumb_) {
    const TRect track = TrackRect();
    const int travel = track.Height() - ThumbRect().Height();
    if (travel > 0) {
      const int offset = std::clamp(p.y - thumbGrab_ - track.top, 0, travel);
      SetTop((offset * MaxTop() + travel / 2) / travel);
    }
    return;
  }
  // The row under the pointer follows it.
  const int index = ItemAt(p);
  if (index >= 0) SetHighlight(index);
}

void TComboList::MouseUp(platform::MouseButton button, TPoint p) {
  if (button != platform::MouseButton::Left) return;
  if (draggingThumb_ || arrowHeld_ != 0) {
    draggingThumb_ = false;
    arrowHeld_ = 0;
    Invalidate();
    return;
  }
  const int index = ItemAt(p);
  if (index >= 0) Choose(index);
}

void TComboList::MouseWheel(int notches) { SetTop(top_ - 3 * notches); }

// --- Painting ---------------------------------------------------------------------------------------

void TComboList::Paint(TCanvas& canvas) {
  const TRect all{0, 0, ScreenRect().Width(), ScreenRect().Height()};
  canvas.Brush() = TBrush{clWindowFrame, TBrushStyle::bsSolid};
  canvas.FrameRect(all);
  const TRect items = ItemsRect();
  canvas.Brush() = TBrush{clWindow, TBrushStyle::bsSolid};
  canvas.FillRect(items);

  canvas.Font().Assign(box_.FontRef());
  const TColor textColor = box_.FontRef().Color();
  const TRect savedClip = canvas.Clip();
  canvas.SetClip(savedClip.Intersect(items));
  for (int i = top_; i < std::min(Count(), top_ + rows_); ++i) {
    const TRect row = ItemRect(i);
    const bool hot = i == highlight_;
    if (hot) {
      canvas.Brush() = TBrush{clHighlight, TBrushStyle::bsSolid};
      canvas.FillRect(row);
    }
    canvas.Font().SetColor(hot ? clHighlightText : textColor);
    canvas.Brush().Style = TBrushStyle::bsClear;
    TRect textRect{row.left + 2, row.top, row.right, row.bottom};
    DrawTextAnsi(canvas, box_.ItemsRef().Strings(i), textRect, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  }
  canvas.SetClip(savedClip);
  if (HasScrollBar()) PaintScrollBar(canvas);
}

void TComboList::PaintScrollBar(TCanvas& canvas) {
  // The track in the classic dither of highlight and face.
  const TRect track = TrackRect();
  for (int y = track.top; y < track.bottom; ++y) {
    for (int x = track.left; x < track.right; ++x) canvas.Pixel(x, y, ((x + y) & 1) ? clBtnFace : clBtnHighlight);
  }
  const TRect up = UpArrowRect();
  const TRect down = DownArrowRect();
  DrawButtonFace(canvas, up, arrowHeld_ < 0);
  DrawButtonFace(canvas, down, arrowHeld_ > 0);
  const int upShift = arrowHeld_ < 0 ? 1 : 0;
  const int downShift = arrowHeld_ > 0 ? 1 : 0;
  const TColor glyph = top_ > 0 ? clBtnText : clGrayText;
  DrawArrowGlyph(canvas, (up.left + up.right - 1) / 2 + upShift, (up.top + up.bottom - 1) / 2 + upShift, 7,
                 TArrowDirection::Up, glyph);
  DrawArrowGlyph(canvas, (down.left + down.right - 1) / 2 + downShift, (down.top + down.bottom - 1) / 2 + downShift, 7,
                 TArrowDirection::Down, top_ < MaxTop() ? clBtnText : clGrayText);
  DrawButtonFace(canvas, ThumbRect(), false);
}

}  // namespace vcl
