// The Xlib headers, included in one place.
//
// Xlib defines None, FocusIn, FocusOut, Expose and CursorShape as macros, which would rewrite the names of
// platform::Event::Type and friends. They are kept here as constants and the macros removed, so
// this header must come before backend.h and be the only way this folder includes Xlib.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace platform::x11 {
inline constexpr unsigned long kNone = None;
inline constexpr int kFocusInEvent = FocusIn;
inline constexpr int kFocusOutEvent = FocusOut;
inline constexpr int kExposeEvent = Expose;
}  // namespace platform::x11

#undef None
#undef FocusIn
#undef FocusOut
#undef Expose
#undef CursorShape
