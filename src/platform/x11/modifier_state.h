// X modifier and button masks to Event::state bits.
#pragma once

#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

inline unsigned StateFromX(unsigned xState) {
  unsigned state = 0;
  if (xState & ShiftMask) state |= kShift;
  if (xState & ControlMask) state |= kCtrl;
  if (xState & Mod1Mask) state |= kAlt;
  if (xState & Button1Mask) state |= kLeftButton;
  if (xState & Button2Mask) state |= kMiddleButton;
  if (xState & Button3Mask) state |= kRightButton;
  return state;
}

// Buttons 1..3 of X; None for the wheel and the rest.
inline MouseButton ButtonFromX(unsigned button) {
  switch (button) {
    case Button1:
      return MouseButton::Left;
    case Button2:
      return MouseButton::Middle;
    case Button3:
      return MouseButton::Right;
    default:
      return MouseButton::None;
  }
}

}  // namespace platform::x11
