// The system's stock pictures for the icon ids IDI_ERROR .. IDI_INFORMATION, drawn here: not
// every desktop's theme has a picture of each, and the notification area needs pixels it can
// send. Each also carries its freedesktop icon name, for hosts that prefer their theme's.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace winapi {

// The size of the pictures handed out: the largest that notification areas ask for, so that
// they only ever scale down.
inline constexpr int kSystemIconSize = 48;

// A size x size picture with smooth (partly transparent) edges and its theme name; empty for an
// id without one.
platform::IconImage DrawSystemIcon(std::uint16_t id, int size = kSystemIconSize);

}  // namespace winapi
