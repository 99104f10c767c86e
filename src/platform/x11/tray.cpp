#include "platform/x11/tray.h"

namespace platform::x11 {

bool Tray::Add(WindowId, std::uint32_t, const IconImage&, const std::string&) { return false; }

bool Tray::Modify(WindowId, std::uint32_t, const IconImage&, const std::string&) { return false; }

bool Tray::Delete(WindowId, std::uint32_t) { return false; }

bool Tray::Balloon(WindowId, std::uint32_t, const std::string&, const std::string&, BalloonIcon, int) { return false; }

}  // namespace platform::x11
