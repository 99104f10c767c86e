#include "platform/x11/connection.h"

#include <cstdio>
#include <cstdlib>

#include "platform/x11/errors.h"
#include "runtime/startup_trace.h"

namespace platform::x11 {

std::unique_ptr<Connection> Connection::Open() {
  const char* name = std::getenv("DISPLAY");
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    if (!name || !*name) {
      std::fputs("baudora: cannot open the X display (DISPLAY is not set)\n", stderr);
    } else {
      std::fprintf(stderr, "baudora: cannot open the X display (DISPLAY=%s)\n", name);
    }
    return nullptr;
  }
  std::unique_ptr<Connection> connection(new Connection);
  connection->display_ = display;
  connection->screen_ = DefaultScreen(display);
  connection->root_ = RootWindow(display, connection->screen_);
  if (!connection->ChooseVisual()) {
    std::fprintf(stderr, "baudora: the X display (DISPLAY=%s) offers no true-colour visual of 15 to 32 bits\n",
                 name ? name : "");
    return nullptr;
  }
  connection->atoms_.Intern(display, connection->screen_);
  connection->QueryExtensions();
  ErrorPolicy::Install();
  startup_trace::Mark("display open");
  return connection;
}

Connection::~Connection() {
  if (ownColormap_) XFreeColormap(display_, colormap_);
  XCloseDisplay(display_);
}

// The default visual when it is true colour (the usual case), else a 24-bit true-colour one with
// a colormap of its own. Palette displays are refused.
bool Connection::ChooseVisual() {
  Visual* visual = DefaultVisual(display_, screen_);
  const int depth = DefaultDepth(display_, screen_);
  if (visual->c_class == TrueColor && depth >= 15) {
    visual_ = visual;
    depth_ = depth;
    colormap_ = DefaultColormap(display_, screen_);
    return true;
  }
  XVisualInfo info;
  for (int wanted : {24, 32, 16, 15}) {
    if (XMatchVisualInfo(display_, screen_, wanted, TrueColor, &info)) {
      visual_ = info.visual;
      depth_ = info.depth;
      colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
      ownColormap_ = true;
      return true;
    }
  }
  return false;
}

void Connection::QueryExtensions() {
  int eventBase = 0;
  int errorBase = 0;
  hasShape_ = XShapeQueryExtension(display_, &eventBase, &errorBase);

  int major = 0;
  int minor = 0;
  if (XRRQueryExtension(display_, &eventBase, &errorBase) && XRRQueryVersion(display_, &major, &minor)) {
    hasMonitors_ = major > 1 || (major == 1 && minor >= 5);
  }
}

bool Connection::WindowManagerRunning() const {
  return XGetSelectionOwner(display_, atoms_.wmScreenSelection) != kNone;
}

}  // namespace platform::x11
