// One object of the program's accessible tree as an MSAA IAccessible, by id: a window's client
// object (a form, an open menu or list, the tool tip) or anything below it.
//
// Children are objects of their own (VT_DISPATCH). A child id in a call names, as clients expect,
// the object itself (CHILDID_SELF), its n-th child (1..n), or, negative, the object of that id
// below it: events name their object that way. A call on an object that is gone answers
// CO_E_OBJNOTCONNECTED; a child id that names nothing, E_INVALIDARG.
#pragma once

#include <memory>

#include "platform/win32/msaa/msaa_context.h"

namespace platform::win32::msaa {

// A new object with one reference. `window` is the window whose client object is `top`, the
// object's own or its nearest window object.
IAccessible* NewAccessible(std::shared_ptr<MsaaContext> context, AccessibleId id, AccessibleId top, HWND window);

// The child id that names `id` in events and calls on its window's client object.
inline LONG EventChildId(AccessibleId id, AccessibleId top) {
  return id == top ? CHILDID_SELF : -static_cast<LONG>(id);
}

}  // namespace platform::win32::msaa
