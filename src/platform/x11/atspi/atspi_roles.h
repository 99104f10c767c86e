// The program's roles and states in AT-SPI's numbering (at-spi2-core's atspi-constants.h), and
// the names screen readers know them by.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/accessibility.h"

namespace platform::x11::atspi {

struct RoleCode {
  std::uint32_t number;
  const char* name;  // GetRoleName's English name
};
RoleCode RoleOf(const AccessibleInfo& info);

// GetState's two words: AT-SPI state n is bit n % 32 of word n / 32.
std::array<std::uint32_t, 2> StateWords(const AccessibleInfo& info);

// The detail of a StateChanged signal for one AccessibleState bit ("focused", "checked"...);
// nullptr for a bit AT-SPI has no state for.
const char* StateName(std::uint32_t bit);

}  // namespace platform::x11::atspi
