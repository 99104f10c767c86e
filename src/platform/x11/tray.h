// The notification area. Not there yet: every call is refused at once, which the program treats
// like a desktop without a tray. The service arrives later over XEmbed (icon) and D-Bus
// notifications (balloons), watched by the same event loop so that nothing blocks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class Tray {
 public:
  bool Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8);
  bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8);
  bool Delete(WindowId owner, std::uint32_t id);
  bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
               BalloonIcon icon, int timeoutMilliseconds);
};

}  // namespace platform::x11
