// The program's roles, states and events in Microsoft Active Accessibility's terms (oleacc.h,
// winuser.h).
#pragma once

#include <cstdint>

#include "platform/accessibility.h"

namespace platform::win32::msaa {

// ROLE_SYSTEM_*.
long RoleOf(const AccessibleInfo& info);
// STATE_SYSTEM_* bits.
long StatesOf(const AccessibleInfo& info);
// accDefaultAction's text for the first action; nullptr when the object has none.
const wchar_t* DefaultActionOf(const AccessibleInfo& info);

// The win event that tells clients of a change of one AccessibleState bit: EVENT_OBJECT_STATECHANGE
// for the bits MSAA has a state for, 0 for the rest (the focus has its own event).
std::uint32_t StateChangeEvent(std::uint32_t bit);

}  // namespace platform::win32::msaa
