// The screen as the program sees it: the primary monitor, the pointer, and copies of what is shown.
#pragma once

#include "platform/geometry.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

class ScreenQueries {
 public:
  explicit ScreenQueries(Connection& connection) : connection_(connection) {}

  // The primary RandR monitor, else the first one, else the whole root window.
  Rect PrimaryMonitor() const;
  Point Pointer() const;
  // Copies `area` of the root window into target (BGR, same size); parts off the screen are
  // black. False when nothing could be copied.
  bool Capture(const Rect& area, const MutablePixelView& target) const;

 private:
  Rect RootRect() const;

  Connection& connection_;
};

}  // namespace platform::x11
