// What happens on X errors and on the loss of the connection.
//
// Xlib reports errors asynchronously, long after the request, so some are expected and harmless.
// Tolerated without a word:
//   - BadWindow naming a window that is not one of our live windows: one we destroyed while
//     requests for it were on the way, a selection requestor that went away, or the window
//     manager's frame gone while we translated coordinates through it;
//   - BadMatch from GetImage (a screen area that cannot be read) and from SetInputFocus (the
//     window is not viewable yet);
// Every other error is printed on stderr, one line each, and the program goes on.
// Losing the connection prints one line and ends the process with status 1.
#pragma once

#include <functional>

#include "platform/x11/xlib.h"

namespace platform::x11 {

class ErrorPolicy {
 public:
  // Installs both handlers; they stay for the life of the process.
  static void Install();
  // Tells whether an id is a window the backend still uses; nullptr: none is.
  static void SetLiveWindowCheck(std::function<bool(XID)> isLiveWindow);
};

}  // namespace platform::x11
