/* Paints the desktop one solid colour, in a way that a compositor shows too: xcompmgr does not
 * draw the root window's background pixel but tiles the pixmap named by _XROOTPMAP_ID (or
 * _XSETROOT_ID), so the colour goes into a 1x1 pixmap that outlives this program.
 *   xbackdrop RRGGBB
 * Exit status: 0 done, 2 usage or no display. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  char* end = NULL;
  const unsigned long rgb = argc == 2 ? strtoul(argv[1], &end, 16) : 0;
  if (argc != 2 || strlen(argv[1]) != 6 || *end != '\0') {
    fprintf(stderr, "usage: xbackdrop RRGGBB\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xbackdrop: cannot open the X display\n");
    return 2;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);

  XColor colour = {0};
  colour.red = (unsigned short)(((rgb >> 16) & 0xFF) * 0x101);
  colour.green = (unsigned short)(((rgb >> 8) & 0xFF) * 0x101);
  colour.blue = (unsigned short)((rgb & 0xFF) * 0x101);
  colour.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(display, DefaultColormap(display, screen), &colour)) {
    fprintf(stderr, "xbackdrop: cannot allocate the colour %s\n", argv[1]);
    return 2;
  }

  const Pixmap tile = XCreatePixmap(display, root, 1, 1, (unsigned)DefaultDepth(display, screen));
  GC gc = XCreateGC(display, tile, 0, NULL);
  XSetForeground(display, gc, colour.pixel);
  XFillRectangle(display, tile, gc, 0, 0, 1, 1);
  XFreeGC(display, gc);

  XSetWindowBackgroundPixmap(display, root, tile);
  XClearWindow(display, root);
  const char* names[] = {"_XROOTPMAP_ID", "_XSETROOT_ID"};
  for (int i = 0; i < 2; ++i) {
    const Atom property = XInternAtom(display, names[i], False);
    XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace, (const unsigned char*)&tile, 1);
  }
  /* The pixmap must stay once we are gone; the session's X server is thrown away at the end. */
  XSetCloseDownMode(display, RetainPermanent);
  XCloseDisplay(display);
  return 0;
}
