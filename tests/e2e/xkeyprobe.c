/* Measures how long a window takes to answer keys: takes the CLIPBOARD, sends Ctrl+A and Ctrl+C
 * to the window (as the server would deliver them to the focus), and waits until the window takes
 * the CLIPBOARD over, which it does only once it has handled both keys.
 *   xkeyprobe WINDOW SECONDS
 * Prints "answered in N.N ms"; exit status 0 answered, 1 not within SECONDS, 2 usage or no
 * display. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static double Milliseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static void SendKey(Display* display, Window target, KeySym symbol, unsigned state, Time time) {
  XKeyEvent key = {0};
  key.display = display;
  key.window = target;
  key.root = DefaultRootWindow(display);
  key.subwindow = None;
  key.time = time;
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(display, symbol);
  key.state = state;
  key.type = KeyPress;
  XSendEvent(display, target, True, KeyPressMask, (XEvent*)&key);
  key.type = KeyRelease;
  XSendEvent(display, target, True, KeyReleaseMask, (XEvent*)&key);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xkeyprobe WINDOW SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xkeyprobe: cannot open the X display\n");
    return 2;
  }
  const Window target = (Window)strtoul(argv[1], NULL, 0);
  const double limit = atof(argv[2]) * 1e3;
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
  /* A server time for the selection: a property change reports one. */
  XSelectInput(display, own, PropertyChangeMask);
  XChangeProperty(display, own, XA_WM_NAME, XA_STRING, 8, PropModeReplace, (unsigned char*)"xkeyprobe", 9);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != PropertyNotify);
  XSetSelectionOwner(display, clipboard, own, event.xproperty.time);
  if (XGetSelectionOwner(display, clipboard) != own) {
    fprintf(stderr, "xkeyprobe: cannot take the CLIPBOARD\n");
    return 2;
  }

  const double start = Milliseconds();
  /* The keys carry the time at which the probe took the CLIPBOARD: the window takes it over with
   * the time of the key, which must not be older. */
  const Time taken = event.xproperty.time;
  SendKey(display, target, XK_a, ControlMask, taken);
  SendKey(display, target, XK_c, ControlMask, taken);
  XFlush(display);
  const int fd = ConnectionNumber(display);
  for (;;) {
    while (XPending(display)) {
      XNextEvent(display, &event);
      if (event.type == SelectionClear) {
        printf("answered in %.1f ms\n", Milliseconds() - start);
        return 0;
      }
    }
    const double left = start + limit - Milliseconds();
    if (left <= 0) break;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timeval wait = {(long)(left / 1e3), (long)((left - (long)(left / 1e3) * 1e3) * 1e3)};
    select(fd + 1, &readable, NULL, NULL, &wait);
  }
  printf("no answer within %s s\n", argv[2]);
  return 1;
}
