/* The stopwatch of bench/startup_compare.sh.
 *
 *   startup_watch run PROGRAM [ARG...]
 *     Starts PROGRAM and times, from just before the exec, the first map of a managed top-level
 *     window, its first complete frame (the first moment the drawing on it, as DAMAGE reports
 *     it, has covered the whole window) and the changes of its _NET_WM_WINDOW_OPACITY. Prints
 *     once the window is up, and the fade has ended when there is one (opacity 255 reached and
 *     then lowered), or after 1 s without any opacity:
 *       pid=PID map_ms=T frame_ms=T full_ms=T end_ms=T exec_at=T
 *     (frame_ms is -1 when nothing covered the window; full_ms and end_ms are -1 without a
 *     fade; exec_at is the moment before the exec on CLOCK_MONOTONIC, in ms, for the program's
 *     own marks), then stays the program's parent until it ends.
 *   startup_watch sleep COUNT
 *     Prints the mean real length, in ms, of COUNT requested sleeps of 1 ms.
 *
 * Waiting is on the X connection only (SubstructureNotify on the root, PropertyChange on the
 * program's windows), so the watcher's own polling does not delay what it measures. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static int MeasureSleep(long count) {
  const struct timespec pause = {0, 1000 * 1000};
  const double start = NowMs();
  for (long i = 0; i < count; ++i) nanosleep(&pause, NULL);
  printf("%.4f\n", (NowMs() - start) / (double)count);
  return 0;
}

static long Opacity(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = NULL;
  long value = -1;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
          Success &&
      data && format == 32 && items == 1) {
    value = (long)((*(unsigned long*)data & 0xFFFFFFFFul) >> 24);
  }
  if (data) XFree(data);
  return value;
}

static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;  // a window of the program may be gone before we look at it
}

static int Run(char** argv) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "startup_watch: cannot open the X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  const Atom opacityAtom = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  int damageEvent = 0, damageError = 0;
  const int haveDamage = XDamageQueryExtension(display, &damageEvent, &damageError);
  XSync(display, False);

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(ConnectionNumber(display));
    execvp(argv[0], argv);
    _exit(127);
  }

  Window mapped = None;
  double mapMs = -1, frameMs = -1, fullMs = -1, endMs = -1;
  int drawnLeft = 0, drawnTop = 0, drawnRight = 0, drawnBottom = 0, drawn = 0;
  long highest = -1;
  struct pollfd source = {ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      const double at = NowMs() - start;
      if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
        XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
        if (haveDamage) XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
      } else if (haveDamage && event.type == damageEvent + XDamageNotify) {
        const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
        if (damage->drawable != mapped || frameMs >= 0) continue;
        const XRectangle a = damage->area;
        if (!drawn || a.x < drawnLeft) drawnLeft = a.x;
        if (!drawn || a.y < drawnTop) drawnTop = a.y;
        if (!drawn || a.x + a.width > drawnRight) drawnRight = a.x + a.width;
        if (!drawn || a.y + a.height > drawnBottom) drawnBottom = a.y + a.height;
        drawn = 1;
        // The drawing has reached every edge of a window bigger than the 1x1 it may start as.
        if (damage->geometry.width > 1 && drawnLeft <= 0 && drawnTop <= 0 &&
            drawnRight >= damage->geometry.width && drawnBottom >= damage->geometry.height) {
          frameMs = at;
        }
      } else if (event.type == MapNotify && mapped == None && !event.xmap.override_redirect) {
        mapped = event.xmap.window;
        mapMs = at;
      } else if (event.type == PropertyNotify && event.xproperty.window == mapped &&
                 event.xproperty.atom == opacityAtom && endMs < 0) {
        // The value is read when we get to the event, so it may already be a later one: the
        // change to 255 can read as the 230 that follows it. A drop therefore marks the top too.
        const long value = Opacity(display, mapped, opacityAtom);
        if (fullMs >= 0 && value >= 0 && value < 255) {
          endMs = at;
        } else if (value == 255 || value < highest) {
          fullMs = at;
        }
        if (value > highest) highest = value;
      }
    }
    // Without a fade, no opacity at all within a second of the map; a fade that has begun is
    // waited for however slow the machine is.
    const int done = mapMs >= 0 && (endMs >= 0 || (highest < 0 && NowMs() - start > mapMs + 1000));
    if (done) break;
    if (NowMs() - start > 30000) {
      fprintf(stderr, "startup_watch: %s did not map a window within 30 s\n", argv[0]);
      kill(pid, SIGKILL);
      waitpid(pid, NULL, 0);
      return 1;
    }
    poll(&source, 1, 50);
  }
  printf("pid=%d map_ms=%.1f frame_ms=%.1f full_ms=%.1f end_ms=%.1f exec_at=%.3f\n", (int)pid, mapMs, frameMs, fullMs,
         endMs, start);
  fflush(stdout);
  XCloseDisplay(display);

  int status = 0;
  waitpid(pid, &status, 0);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "run") == 0) return Run(argv + 2);
  if (argc == 3 && strcmp(argv[1], "sleep") == 0) return MeasureSleep(atol(argv[2]));
  fprintf(stderr, "usage: startup_watch run PROGRAM [ARG...] | startup_watch sleep COUNT\n");
  return 2;
}
