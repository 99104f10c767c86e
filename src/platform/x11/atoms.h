// The X atoms the backend uses, interned in one round trip at start.
#pragma once

#include "platform/x11/xlib.h"

namespace platform::x11 {

struct Atoms {
  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  Atom wmScreenSelection = 0;  // WM_S<screen>: owned by the running window manager
  Atom netWmPing = 0;
  Atom netWmName = 0;
  Atom netWmIconName = 0;
  Atom netWmIcon = 0;
  Atom netWmPid = 0;
  Atom netWmWindowOpacity = 0;
  Atom netWmWindowType = 0;
  Atom netWmWindowTypeNormal = 0;
  Atom netWmWindowTypePopupMenu = 0;
  Atom netActiveWindow = 0;
  Atom motifWmHints = 0;
  Atom utf8String = 0;
  Atom clipboard = 0;
  Atom targets = 0;
  Atom text = 0;
  Atom timestamp = 0;
  Atom incr = 0;
  Atom multiple = 0;
  Atom atomPair = 0;
  Atom clipboardManager = 0;        // owned by the desktop's clipboard manager, if one runs
  Atom saveTargets = 0;             // asks that manager to keep the clipboard's text
  Atom transferProperty = 0;        // where selection owners put what we asked for
  Atom timestampProperty = 0;       // touched to learn the server time
  Atom netSystemTraySelection = 0;  // _NET_SYSTEM_TRAY_S<screen>: owned by the XEmbed tray
  Atom netSystemTrayOpcode = 0;
  Atom netSystemTrayVisual = 0;
  Atom manager = 0;  // a new tray manager announces itself on the root with it
  Atom xembedInfo = 0;

  void Intern(Display* display, int screen);
};

}  // namespace platform::x11
