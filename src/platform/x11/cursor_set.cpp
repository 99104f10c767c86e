#include "platform/x11/cursor_set.h"

namespace platform::x11 {

CursorSet::CursorSet(Display* display)
    : display_(display),
      arrow_(XCreateFontCursor(display, XC_left_ptr)),
      iBeam_(XCreateFontCursor(display, XC_xterm)),
      hand_(XCreateFontCursor(display, XC_hand2)),
      help_(XCreateFontCursor(display, XC_question_arrow)),
      wait_(XCreateFontCursor(display, XC_watch)) {}

CursorSet::~CursorSet() {
  for (Cursor cursor : {arrow_, iBeam_, hand_, help_, wait_}) XFreeCursor(display_, cursor);
}

Cursor CursorSet::For(CursorShape shape) const {
  switch (shape) {
    case CursorShape::IBeam:
      return iBeam_;
    case CursorShape::HandPoint:
      return hand_;
    case CursorShape::Help:
      return help_;
    case CursorShape::Wait:
      return wait_;
    case CursorShape::Arrow:
      break;
  }
  return arrow_;
}

}  // namespace platform::x11
