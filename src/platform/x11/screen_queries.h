// The screen as the program sees it: the monitors, the pointer, and copies of what is shown.
#pragma once

#include <vector>

#include "platform/geometry.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

class ScreenQueries {
 public:
  explicit ScreenQueries(Connection& connection) : connection_(connection) {}

  // The RandR monitors (virtual ones included), the primary first; the whole root window when
  // the server lists none. Asked anew each time: monitors come and go while the program runs.
  std::vector<Rect> Monitors() const;
  Point Pointer() const;
  // Copies `area` of the root window into target (BGR, same size); parts off the screen are
  // black. False when nothing could be copied.
  bool Capture(const Rect& area, const MutablePixelView& target) const;

 private:
  Rect RootRect() const;

  Connection& connection_;
};

}  // namespace platform::x11
