// The icon as a window docked into an XEmbed system tray (the _NET_SYSTEM_TRAY_S<screen> owner):
// the tray reparents the window into itself, sizes it, and the window paints the picture.
#pragma once

#include <string>

#include "platform/x11/connection.h"
#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class XEmbedIcon {
 public:
  XEmbedIcon(Connection& connection, const IconImage& icon, const std::string& tipUtf8);
  ~XEmbedIcon();
  XEmbedIcon(const XEmbedIcon&) = delete;
  XEmbedIcon& operator=(const XEmbedIcon&) = delete;

  // Makes a fresh icon window for this tray manager and asks the manager to take it.
  void Dock(::Window manager);
  // Drops the window: the tray went away or gave the window back.
  void Undock();

  void Update(const IconImage& icon, const std::string& tipUtf8);
  // Takes an event of the icon's window; false when it belongs to another window.
  bool Handle(const XEvent& event);

 private:
  void SetName();
  void Reshape();
  void Paint();

  Connection& connection_;
  Display* display_;
  IconImage icon_;
  std::string tip_;
  ::Window window_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap ownColormap_ = 0;
  bool argb_ = false;  // a 32-bit visual from the tray: the picture's alpha blends with the panel
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::x11
