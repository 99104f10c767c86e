/* Waits until an X selection has an owner, which is how a window manager (WM_S0) or a
 * compositor (_NET_WM_CM_S0) says that it is ready.
 *   xwait owner SELECTION SECONDS
 * Exit status: 0 owned, 1 not owned within SECONDS, 2 usage or no display. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 4 || strcmp(argv[1], "owner") != 0) {
    fprintf(stderr, "usage: xwait owner SELECTION SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xwait: cannot open the X display\n");
    return 2;
  }
  const Atom selection = XInternAtom(display, argv[2], False);
  const double deadline = Seconds() + atof(argv[3]);
  const struct timespec pause = {0, 10 * 1000 * 1000};
  while (XGetSelectionOwner(display, selection) == None) {
    if (Seconds() > deadline) {
      fprintf(stderr, "xwait: nobody owns %s after %s s\n", argv[2], argv[3]);
      return 1;
    }
    nanosleep(&pause, NULL);
  }
  XCloseDisplay(display);
  return 0;
}
