// The system's stock pictures for the icon ids IDI_ERROR .. IDI_INFORMATION, drawn here: the
// desktop themes name their own pictures differently on every desktop, and the notification area
// needs pixels it can send.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace winapi {

// The size of the pictures handed out: the largest that notification areas ask for, so that
// they only ever scale down.
inline constexpr int kSystemIconSize = 48;

// A size x size picture with smooth (partly transparent) edges; empty for an id without one.
platform::IconImage DrawSystemIcon(std::uint16_t id, int size = kSystemIconSize);

}  // namespace winapi
