/* Owns CLIPBOARD and answers every text request incrementally (INCR), the way big selections
 * travel, one small chunk each time the requestor has taken the one before.
 *   xincr TEXT      sends TEXT in chunks of 3 bytes, then the empty chunk that ends a transfer
 *   xincr --endless sends "1" every 100 ms and never ends: an owner that never finishes
 * Prints "owned" once it owns the selection; runs until killed.
 * Exit status: 2 usage, no display or the selection not taken. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: xincr TEXT | xincr --endless\n");
    return 2;
  }
  const int endless = strcmp(argv[1], "--endless") == 0;
  const char* text = argv[1];
  const size_t length = strlen(text);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xincr: cannot open the X display\n");
    return 2;
  }
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) {
    fprintf(stderr, "xincr: cannot own CLIPBOARD\n");
    return 2;
  }
  printf("owned\n");
  fflush(stdout);

  /* One transfer at a time: the latest requestor window and property, and how far it got. */
  Window requestor = None;
  Atom property = None;
  size_t sent = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent* request = &event.xselectionrequest;
      XEvent reply = {0};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request->requestor;
      reply.xselection.selection = request->selection;
      reply.xselection.target = request->target;
      reply.xselection.time = request->time;
      reply.xselection.property = request->property;
      if (request->target == targets) {
        Atom offered[] = {targets, utf8, XA_STRING};
        XChangeProperty(display, request->requestor, request->property, XA_ATOM, 32, PropModeReplace,
                        (unsigned char*)offered, 3);
      } else if (request->target == utf8 || request->target == XA_STRING) {
        /* Told about the requestor's deletions, which ask for the next chunk. */
        XSelectInput(display, request->requestor, PropertyChangeMask);
        long size = endless ? 1 << 20 : (long)length;
        XChangeProperty(display, request->requestor, request->property, incr, 32, PropModeReplace,
                        (unsigned char*)&size, 1);
        requestor = request->requestor;
        property = request->property;
        sent = 0;
      } else {
        reply.xselection.property = None;
      }
      XSendEvent(display, request->requestor, False, 0, &reply);
      XFlush(display);
    } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
               event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
      if (endless) {
        const struct timespec pause = {0, 100 * 1000 * 1000};
        nanosleep(&pause, NULL);
        XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace, (const unsigned char*)"1", 1);
      } else {
        const size_t chunk = length - sent < 3 ? length - sent : 3;
        XChangeProperty(display, requestor, property, utf8, 8, PropModeReplace, (const unsigned char*)text + sent,
                        (int)chunk);
        sent += chunk;
        if (chunk == 0) requestor = None; /* the empty chunk has gone: done */
      }
      XFlush(display);
    }
  }
}
