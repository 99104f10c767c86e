/* Watches the program's pop-up windows as the X server maps and unmaps them, so that a test learns
 * of a hint the moment it shows or goes instead of polling for it.
 *   xmapwatch CLASS SECONDS
 * Prints "ready" once it listens, then one line a change, flushed:
 *   map ID X Y W H MS     an override-redirect window whose WM_CLASS name is CLASS was mapped
 *   unmap ID MS           such a window was unmapped
 * MS is the wall clock in milliseconds (as bash's EPOCHREALTIME). Ends after SECONDS.
 * Exit status: 0 after SECONDS, 2 usage or no display. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static int HasClass(Display* display, Window window, const char* name) {
  XClassHint hint;
  if (!XGetClassHint(display, window, &hint)) return 0;
  const int match = hint.res_name && strcmp(hint.res_name, name) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

/* Windows reported as mapped, so that only their unmapping is reported. */
#define kMaxWatched 64
static Window watched[kMaxWatched];
static int watchedCount = 0;

static int Forget(Window window) {
  for (int i = 0; i < watchedCount; ++i) {
    if (watched[i] == window) {
      watched[i] = watched[--watchedCount];
      return 1;
    }
  }
  return 0;
}

static int ErrorIgnored(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0; /* a window gone before we asked about it */
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xmapwatch CLASS SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xmapwatch: cannot open the X display\n");
    return 2;
  }
  XSetErrorHandler(ErrorIgnored);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);

  const long long deadline = NowMs() + (long long)(atof(argv[2]) * 1000);
  struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
  while (NowMs() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      const long long at = NowMs(); /* before the questions below, which take a round trip each */
      if (event.type == MapNotify && event.xmap.override_redirect && HasClass(display, event.xmap.window, argv[1])) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, event.xmap.window, &a)) continue;
        if (watchedCount < kMaxWatched) watched[watchedCount++] = event.xmap.window;
        printf("map %lu %d %d %d %d %lld\n", (unsigned long)event.xmap.window, a.x, a.y, a.width, a.height, at);
        fflush(stdout);
      } else if (event.type == UnmapNotify && Forget(event.xunmap.window)) {
        printf("unmap %lu %lld\n", (unsigned long)event.xunmap.window, at);
        fflush(stdout);
      } else if (event.type == DestroyNotify && Forget(event.xdestroywindow.window)) {
        printf("unmap %lu %lld\n", (unsigned long)event.xdestroywindow.window, at);
        fflush(stdout);
      }
    }
    poll(&fd, 1, 50);
  }
  XCloseDisplay(display);
  return 0;
}
