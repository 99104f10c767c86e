#include "platform/x11/cursor_set.h"

namespace platform::x11 {
namespace {

unsigned FontShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::IBeam:
      return XC_xterm;
    case CursorShape::HandPoint:
      return XC_hand2;
    case CursorShape::Help:
      return XC_question_arrow;
    case CursorShape::Wait:
      return XC_watch;
    case CursorShape::Arrow:
      break;
  }
  return XC_left_ptr;
}

}  // namespace

CursorSet::CursorSet(Display* display) : display_(display) {}

CursorSet::~CursorSet() {
  for (Cursor cursor : cursors_) {
    if (cursor) XFreeCursor(display_, cursor);
  }
}

Cursor CursorSet::For(CursorShape shape) {
  Cursor& cursor = cursors_[static_cast<std::size_t>(shape)];
  if (!cursor) cursor = XCreateFontCursor(display_, FontShape(shape));
  return cursor;
}

}  // namespace platform::x11
