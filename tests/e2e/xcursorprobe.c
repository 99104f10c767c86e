/* What the pointer shows, read from the server with XFixes.
 *   xcursorprobe current      the cursor shown now
 *   xcursorprobe font SHAPE   the cursor XCreateFontCursor(SHAPE) gives (a small window of its
 *                             own under the pointer shows it for the reading, then goes)
 * Prints "WxH+XHOT+YHOT CHECKSUM" of the cursor's picture, so that two cursors made from the same
 * shape in the same session print the same line. Exit status 0, 1 when the window could not show
 * the cursor within 3 s, 2 usage or no display or no XFixes. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void Print(const XFixesCursorImage* image) {
  unsigned long sum = 0;
  for (int i = 0; i < image->width * image->height; ++i) sum = sum * 31 + (image->pixels[i] & 0xFFFFFFFFul);
  printf("%dx%d+%d+%d %lx\n", image->width, image->height, image->xhot, image->yhot, sum & 0xFFFFFFFFul);
}

int main(int argc, char** argv) {
  const int font = argc == 3 && strcmp(argv[1], "font") == 0;
  if (!font && !(argc == 2 && strcmp(argv[1], "current") == 0)) {
    fprintf(stderr, "usage: xcursorprobe current | xcursorprobe font SHAPE\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  int eventBase = 0, errorBase = 0;
  if (!display || !XFixesQueryExtension(display, &eventBase, &errorBase)) return 2;
  if (!font) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return 2;
    Print(image);
    return 0;
  }
  const Window root = DefaultRootWindow(display);
  Window rootBack, child;
  int x = 0, y = 0, wx, wy;
  unsigned mask;
  XQueryPointer(display, root, &rootBack, &child, &x, &y, &wx, &wy, &mask);
  XSetWindowAttributes attributes = {0};
  attributes.override_redirect = True;
  attributes.cursor = XCreateFontCursor(display, (unsigned)atoi(argv[2]));
  const Window window = XCreateWindow(display, root, x - 5, y - 5, 10, 10, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
  XMapRaised(display, window);
  XSync(display, False);
  // The server shows the window's cursor once the pointer is inside it, which the map did.
  struct timespec pause = {0, 20 * 1000 * 1000};
  for (int tries = 0; tries < 150; ++tries) {
    XQueryPointer(display, root, &rootBack, &child, &x, &y, &wx, &wy, &mask);
    if (child == window) {
      XFixesCursorImage* image = XFixesGetCursorImage(display);
      if (!image) return 2;
      Print(image);
      XDestroyWindow(display, window);
      XCloseDisplay(display);
      return 0;
    }
    nanosleep(&pause, NULL);
  }
  return 1;
}
