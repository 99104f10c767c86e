#include "platform/x11/errors.h"

#include <unistd.h>

#include <cstdio>

namespace platform::x11 {
namespace {

struct State {
  std::function<bool(XID)> isLiveWindow;
};

State& Current() {
  static State state;
  return state;
}

bool Tolerated(const XErrorEvent& error) {
  State& state = Current();
  switch (error.error_code) {
    case BadWindow:
      return !state.isLiveWindow || !state.isLiveWindow(error.resourceid);
    case BadMatch:
      return error.request_code == X_GetImage || error.request_code == X_SetInputFocus;
    default:
      return false;
  }
}

int OnError(Display* display, XErrorEvent* error) {
  if (Tolerated(*error)) return 0;
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "baudora: X error %s: request %d.%d, resource 0x%lx\n", text, error->request_code,
               error->minor_code, error->resourceid);
  return 0;
}

// Never returns: Xlib cannot go on after this, and exit() could run destructors that talk to
// the dead connection.
int OnIoError(Display*) {
  std::fputs("baudora: lost the connection to the X server\n", stderr);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

void ErrorPolicy::Install() {
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIoError);
}

void ErrorPolicy::SetLiveWindowCheck(std::function<bool(XID)> isLiveWindow) {
  Current().isLiveWindow = std::move(isLiveWindow);
}

}  // namespace platform::x11
