// Double-click detection: a second press of the same button on the same window within 500 ms
// and 4 pixels of the first counts 2. A third press starts again at 1, as on Windows.
#pragma once

#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class ClickCounter {
 public:
  static constexpr unsigned long kIntervalMs = 500;
  static constexpr int kDistance = 4;

  // Clicks of this press: 1 or 2. `time` is the server's millisecond clock.
  int Press(WindowId window, MouseButton button, Point screenPos, Time time);

 private:
  WindowId window_ = 0;
  MouseButton button_ = MouseButton::None;
  Point pos_;
  Time time_ = 0;
  bool armed_ = false;  // the last press was a first click
};

}  // namespace platform::x11
