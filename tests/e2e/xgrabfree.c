/* Tells whether another client holds the pointer grab: tries to grab it for itself and lets go.
 *   xgrabfree
 * Exit status: 0 the pointer was free, 1 another client holds it, 2 no display. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xgrabfree: cannot open the X display\n");
    return 2;
  }
  const int result = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (result == GrabSuccess) XUngrabPointer(display, CurrentTime);
  XCloseDisplay(display);
  if (result != GrabSuccess) fprintf(stderr, "xgrabfree: the pointer is grabbed (%d)\n", result);
  return result == GrabSuccess ? 0 : 1;
}
