#include "platform/x11/click_counter.h"

#include <cstdlib>

namespace platform::x11 {

int ClickCounter::Press(WindowId window, MouseButton button, Point screenPos, Time time) {
  // The server clock is 32 bits and wraps: compare differences in that width.
  const auto elapsed = static_cast<unsigned long>(static_cast<std::uint32_t>(time - time_));
  const bool second = armed_ && window == window_ && button == button_ && elapsed <= kIntervalMs &&
                      std::abs(screenPos.x - pos_.x) <= kDistance && std::abs(screenPos.y - pos_.y) <= kDistance;
  window_ = window;
  button_ = button;
  pos_ = screenPos;
  time_ = time;
  armed_ = !second;
  return second ? 2 : 1;
}

}  // namespace platform::x11
