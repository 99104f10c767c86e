#include "platform/x11/atoms.h"

#include <cstdio>
#include <iterator>

namespace platform::x11 {

void Atoms::Intern(Display* display, int screen) {
  char wmSelection[32];
  std::snprintf(wmSelection, sizeof wmSelection, "WM_S%d", screen);
  char traySelection[48];
  std::snprintf(traySelection, sizeof traySelection, "_NET_SYSTEM_TRAY_S%d", screen);
  struct Entry {
    const char* name;
    Atom* slot;
  };
  const Entry entries[] = {
      {"WM_PROTOCOLS", &wmProtocols},
      {"WM_DELETE_WINDOW", &wmDeleteWindow},
      {wmSelection, &wmScreenSelection},
      {"_NET_WM_PING", &netWmPing},
      {"_NET_WM_NAME", &netWmName},
      {"_NET_WM_ICON_NAME", &netWmIconName},
      {"_NET_WM_ICON", &netWmIcon},
      {"_NET_WM_PID", &netWmPid},
      {"_NET_WM_WINDOW_OPACITY", &netWmWindowOpacity},
      {"_NET_WM_WINDOW_TYPE", &netWmWindowType},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &netWmWindowTypeNormal},
      {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &netWmWindowTypePopupMenu},
      {"_NET_ACTIVE_WINDOW", &netActiveWindow},
      {"_MOTIF_WM_HINTS", &motifWmHints},
      {"UTF8_STRING", &utf8String},
      {"CLIPBOARD", &clipboard},
      {"TARGETS", &targets},
      {"TEXT", &text},
      {"TIMESTAMP", &timestamp},
      {"INCR", &incr},
      {"MULTIPLE", &multiple},
      {"ATOM_PAIR", &atomPair},
      {"CLIPBOARD_MANAGER", &clipboardManager},
      {"SAVE_TARGETS", &saveTargets},
      {"BAUDORA_TRANSFER", &transferProperty},
      {"BAUDORA_TIMESTAMP", &timestampProperty},
      {traySelection, &netSystemTraySelection},
      {"_NET_SYSTEM_TRAY_OPCODE", &netSystemTrayOpcode},
      {"_NET_SYSTEM_TRAY_VISUAL", &netSystemTrayVisual},
      {"MANAGER", &manager},
      {"_XEMBED_INFO", &xembedInfo},
  };
  constexpr int kCount = static_cast<int>(std::size(entries));
  char* names[kCount];
  Atom atoms[kCount];
  for (int i = 0; i < kCount; ++i) names[i] = const_cast<char*>(entries[i].name);
  XInternAtoms(display, names, kCount, False, atoms);
  for (int i = 0; i < kCount; ++i) *entries[i].slot = atoms[i];
}

}  // namespace platform::x11
