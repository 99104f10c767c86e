/* Bad input from other programs, for the end-to-end fault tests.
 *
 *   xfault clipboard MODE
 *     Owns CLIPBOARD and answers every request the way MODE says; prints "owned" once it owns it,
 *     "request" at each request and "piece" at each incremental piece. Runs until killed.
 *       latin1      only STRING, in Latin-1 bytes that are no UTF-8 ("Größe 4000000")
 *       badutf8     UTF8_STRING holding malformed UTF-8
 *       huge        15 MiB of digits in one property
 *       flood       incremental, 64 KiB pieces without end, as fast as they are taken
 *       slow        incremental, a piece of one byte every 100 ms without end
 *       wrongtype   UTF8_STRING answered with 32-bit integers, STRING with 16-bit items
 *       badincr     an INCR size of 8-bit items, then pieces of 32-bit items
 *       silent      never answers
 *   xfault poke WINDOW
 *     Sends the window, and the owner of CLIPBOARD, messages and properties of wrong types and
 *     sizes: client messages in every format, protocols with nonsense, a 4 MiB property, the
 *     window manager's properties with wrong types, selection requests for odd targets, for no
 *     property, from windows that do not exist and into a MULTIPLE that lies.
 *   xfault kill-in-fade PID
 *     Watches new top-level windows for _NET_WM_WINDOW_OPACITY and kills PID (SIGKILL) the moment
 *     one is set between 64 and 192 of 255, in the middle of a fade-in; prints the opacity and
 *     the wall-clock time of the kill in ms. Start it before the program that fades.
 *   xfault root
 *     Sets the root window's properties that desktop programs read (RESOURCE_MANAGER, the work
 *     area, the window manager check, the tray's visual) to wrong types and sizes.
 * Exit status: 0 done, 2 usage or no display. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* display;

static Atom A(const char* name) { return XInternAtom(display, name, False); }

static int IgnoreErrors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* a window named on purpose may not exist */
}

static void Say(const char* what) {
  printf("%s\n", what);
  fflush(stdout);
}

static void Pause(long ms) {
  const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}

/* --- clipboard owner -------------------------------------------------------------------------- */

static void Reply(const XSelectionRequestEvent* request, Atom property) {
  XEvent reply = {0};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = property;
  XSendEvent(display, request->requestor, False, 0, &reply);
  XFlush(display);
}

static int Clipboard(const char* mode) {
  const Atom clipboard = A("CLIPBOARD"), utf8 = A("UTF8_STRING"), targets = A("TARGETS"), incr = A("INCR");
  const int incremental = !strcmp(mode, "flood") || !strcmp(mode, "slow") || !strcmp(mode, "badincr");
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) {
    fprintf(stderr, "xfault: cannot own CLIPBOARD\n");
    return 2;
  }
  Say("owned");
  static char piece[64 * 1024];
  memset(piece, '7', sizeof piece);
  Window requestor = None;
  Atom property = None;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent* request = &event.xselectionrequest;
      const Window to = request->requestor;
      const Atom into = request->property == None ? request->target : request->property;
      Say("request");
      if (!strcmp(mode, "silent")) continue;
      if (request->target == targets) {
        Atom offered[] = {targets, utf8, XA_STRING};
        XChangeProperty(display, to, into, XA_ATOM, 32, PropModeReplace, (unsigned char*)offered, 3);
        Reply(request, into);
      } else if (!strcmp(mode, "latin1")) {
        if (request->target != XA_STRING) {
          Reply(request, None);
          continue;
        }
        const char text[] = "Gr\xf6\xdf\x65 4000000 \xe9\xe8\xff";
        XChangeProperty(display, to, into, XA_STRING, 8, PropModeReplace, (const unsigned char*)text,
                        (int)strlen(text));
        Reply(request, into);
      } else if (!strcmp(mode, "badutf8")) {
        const char text[] = "12\xff\xfe\xc0\x80 3\xed\xa0\x80\xf4\x90\x80\x80 \xe2\x82";
        XChangeProperty(display, to, into, utf8, 8, PropModeReplace, (const unsigned char*)text, (int)strlen(text));
        Reply(request, into);
      } else if (!strcmp(mode, "huge")) {
        const int size = 15 << 20;
        char* text = malloc((size_t)size);
        memset(text, '1', (size_t)size);
        XChangeProperty(display, to, into, utf8, 8, PropModeReplace, (unsigned char*)text, size);
        free(text);
        Reply(request, into);
      } else if (!strcmp(mode, "wrongtype")) {
        const long numbers[4] = {1, 2, 3, 4};
        const short halves[4] = {5, 6, 7, 8};
        if (request->target == XA_STRING) {
          XChangeProperty(display, to, into, XA_STRING, 16, PropModeReplace, (const unsigned char*)halves, 4);
        } else {
          XChangeProperty(display, to, into, XA_INTEGER, 32, PropModeReplace, (const unsigned char*)numbers, 4);
        }
        Reply(request, into);
      } else if (incremental) {
        /* Told about the requestor's deletions, which ask for the next piece. */
        XSelectInput(display, to, PropertyChangeMask);
        const long size = 1 << 30;
        if (!strcmp(mode, "badincr")) {
          XChangeProperty(display, to, into, incr, 8, PropModeReplace, (const unsigned char*)"xx", 2);
        } else {
          XChangeProperty(display, to, into, incr, 32, PropModeReplace, (const unsigned char*)&size, 1);
        }
        requestor = to;
        property = into;
        Reply(request, into);
      }
    } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
               event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
      if (!strcmp(mode, "slow")) {
        Pause(100);
        XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace, (const unsigned char*)"1", 1);
      } else if (!strcmp(mode, "flood")) {
        XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace, (const unsigned char*)piece,
                        (int)sizeof piece);
      } else {
        const long words[3] = {7, 7, 7};
        XChangeProperty(display, requestor, property, utf8, 32, PropModeReplace, (const unsigned char*)words, 3);
      }
      XFlush(display);
      Say("piece");
    }
  }
}

/* --- messages and properties ------------------------------------------------------------------ */

static void Message(Window window, Atom type, int format, long a, long b, long c) {
  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = format;
  if (format == 8) {
    memset(event.xclient.data.b, 0xAB, sizeof event.xclient.data.b);
  } else if (format == 16) {
    memset(event.xclient.data.s, 0xCD, sizeof event.xclient.data.s);
  } else {
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = -1;
    event.xclient.data.l[4] = 0x7FFFFFFF;
  }
  XSendEvent(display, window, False, NoEventMask, &event);
}

static void Request(Window owner, Window requestor, Atom target, Atom property, Time time) {
  XEvent event = {0};
  event.xselectionrequest.type = SelectionRequest;
  event.xselectionrequest.owner = owner;
  event.xselectionrequest.requestor = requestor;
  event.xselectionrequest.selection = A("CLIPBOARD");
  event.xselectionrequest.target = target;
  event.xselectionrequest.property = property;
  event.xselectionrequest.time = time;
  XSendEvent(display, owner, False, NoEventMask, &event);
}

static void Property(Window window, const char* name, Atom type, int format, const void* data, int count) {
  XChangeProperty(display, window, A(name), type, format, PropModeReplace, (const unsigned char*)data, count);
}

static int Poke(Window window) {
  const Window root = DefaultRootWindow(display);
  const Window mine = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom protocols = A("WM_PROTOCOLS");
  const long junk[4] = {-1, 0x7FFFFFFF, 0, 12345};

  /* Client messages: every format, known types with nonsense in them, unknown types. */
  const char* types[] = {"WM_PROTOCOLS", "_NET_WM_STATE",      "_XEMBED",         "_NET_WM_MOVERESIZE",
                         "MANAGER",      "_NET_ACTIVE_WINDOW", "WM_CHANGE_STATE", "BAUDORA_NONSENSE"};
  for (size_t i = 0; i < sizeof types / sizeof *types; ++i) {
    for (int format = 8; format <= 32; format += 8) {
      if (format == 24) continue;
      Message(window, A(types[i]), format, (long)A("BAUDORA_NONSENSE"), 0, 0);
      Message(root, A(types[i]), format, 0, (long)window, 0);
    }
  }
  Message(window, protocols, 32, (long)A("WM_TAKE_FOCUS"), 0, 0);
  Message(window, protocols, 32, (long)A("_NET_WM_PING"), 0, (long)window);
  Message(window, protocols, 32, (long)A("_NET_WM_PING"), -1, 0x7FFFFFFF);
  Message(window, protocols, 32, 0, 0, 0);
  Message(window, protocols, 32, -1, -1, -1);

  /* The window manager's properties on our window, in wrong types and sizes, and a big one. */
  Property(window, "WM_STATE", XA_STRING, 8, "no", 2);
  Property(window, "_NET_WM_STATE", XA_INTEGER, 8, "abc", 3);
  Property(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 32, junk, 1);
  Property(window, "_NET_FRAME_EXTENTS", XA_STRING, 16, junk, 3);
  Property(window, "_NET_WM_DESKTOP", XA_ATOM, 32, junk, 4);
  Property(window, "_NET_WM_ALLOWED_ACTIONS", XA_CARDINAL, 32, junk, 0);
  Property(window, "_XEMBED_INFO", XA_STRING, 8, "x", 1);
  static char big[4 << 20];
  memset(big, 'z', sizeof big);
  Property(window, "BAUDORA_BIG", XA_STRING, 8, big, (int)sizeof big);

  /* Selection requests to whoever owns CLIPBOARD (the program, after a copy). */
  const Window owner = XGetSelectionOwner(display, A("CLIPBOARD"));
  if (owner != None) {
    const Atom targets[] = {A("TARGETS"),   A("UTF8_STRING"),      XA_STRING,  A("TEXT"), A("MULTIPLE"),
                            A("TIMESTAMP"), A("BAUDORA_NONSENSE"), XA_INTEGER, None};
    const Window requestors[] = {mine, None, root, (Window)0x7FFFFFF0, window};
    for (size_t t = 0; t < sizeof targets / sizeof *targets; ++t) {
      for (size_t r = 0; r < sizeof requestors / sizeof *requestors; ++r) {
        Request(owner, requestors[r], targets[t], A("BAUDORA_REPLY"), CurrentTime);
        Request(owner, requestors[r], targets[t], None, CurrentTime);
        Request(owner, requestors[r], targets[t], A("BAUDORA_REPLY"), 1);
      }
    }
    /* A MULTIPLE whose list of pairs is no list. */
    Property(mine, "BAUDORA_PAIRS", XA_STRING, 8, "odd", 3);
    Request(owner, mine, A("MULTIPLE"), A("BAUDORA_PAIRS"), CurrentTime);
  }

  /* Geometry from outside: a tiny window, a huge one, far off the screen, then back. */
  XMoveResizeWindow(display, window, -5000, -5000, 1, 1);
  XMoveResizeWindow(display, window, 0, 0, 30000, 30000);
  XMoveResizeWindow(display, window, 100, 100, 297, 225);
  XSync(display, False);
  Say("poked");
  return 0;
}

static int KillInFade(pid_t pid) {
  const Window root = DefaultRootWindow(display);
  const Atom opacity = A("_NET_WM_WINDOW_OPACITY");
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  Say("watching");
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) {
      XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
    } else if (event.type == PropertyNotify && event.xproperty.atom == opacity &&
               event.xproperty.state == PropertyNewValue) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = NULL;
      long value = -1;
      if (XGetWindowProperty(display, event.xproperty.window, opacity, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                             &after, &data) == Success &&
          data && format == 32 && count == 1) {
        value = (long)((*(unsigned long*)data & 0xFFFFFFFFul) >> 24);
      }
      if (data) XFree(data);
      if (value >= 64 && value <= 192) {
        kill(pid, SIGKILL);
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        printf("killed at opacity %ld, at %lld ms\n", value, (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000);
        return 0;
      }
    }
  }
}

static int Root(void) {
  const Window root = DefaultRootWindow(display);
  const long junk[3] = {-1, 0x7FFFFFFF, 0};
  const char resources[] = "Xft.dpi:\t-96\nXft.dpi:\t1e308\nXcursor.size:\tx\n*font:\t\xff\xfe\n";
  Property(root, "RESOURCE_MANAGER", XA_STRING, 8, resources, (int)sizeof resources - 1);
  Property(root, "_NET_WORKAREA", XA_STRING, 8, "wide", 4);
  Property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 32, junk, 1);
  Property(root, "_NET_SUPPORTED", XA_CARDINAL, 16, junk, 3);
  Property(root, "_NET_SYSTEM_TRAY_VISUAL", XA_STRING, 8, "v", 1);
  Property(root, "_XSETTINGS_SETTINGS", XA_INTEGER, 32, junk, 3);
  XSync(display, False);
  Say("set");
  return 0;
}

int main(int argc, char** argv) {
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xfault: cannot open the X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  if (argc == 3 && !strcmp(argv[1], "clipboard")) return Clipboard(argv[2]);
  if (argc == 3 && !strcmp(argv[1], "poke")) return Poke((Window)strtoul(argv[2], NULL, 0));
  if (argc == 3 && !strcmp(argv[1], "kill-in-fade")) return KillInFade((pid_t)atol(argv[2]));
  if (argc == 2 && !strcmp(argv[1], "root")) return Root();
  fprintf(stderr, "usage: xfault clipboard MODE | poke WINDOW | kill-in-fade PID | root\n");
  return 2;
}
