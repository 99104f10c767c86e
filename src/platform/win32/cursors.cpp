/*
 * Maps a cursor shape to a system cursor; a value outside the cases keeps the arrow, and a cursor
 * that fails to load is replaced by the arrow too.
 */
#include "platform/win32/cursors.h"

namespace platform::win32 {

HCURSOR CursorFor(CursorShape shape) {
  const wchar_t* name = IDC_ARROW;
  switch (shape) {
    case CursorShape::Arrow:
      break;
    case CursorShape::IBeam:
      name = IDC_IBEAM;
      break;
    case CursorShape::HandPoint:
      name = IDC_HAND;
      break;
    case CursorShape::Help:
      name = IDC_HELP;
      break;
    case CursorShape::Wait:
      name = IDC_WAIT;
      break;
  }
  HCURSOR cursor = LoadCursorW(nullptr, name);
  return cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
}

}  // namespace platform::win32
