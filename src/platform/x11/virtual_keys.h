// X keysyms to the Windows virtual-key codes that Event::key carries.
#pragma once

#include "platform/x11/xlib.h"

namespace platform::x11 {

// The code of a keysym: 'A'..'Z' for Latin letters of either case, '0'..'9' for digits, the
// KeyCode values for navigation and editing keys, VK_* values for the rest that Windows names.
// 0 for keysyms without one (Cyrillic letters, dead keys): the caller then tries the key's
// symbols in the other layout groups, which is how Ctrl+C works on a Russian layout.
int VirtualKeyFromKeysym(KeySym keysym);

}  // namespace platform::x11
