/*
 * Shows one picture in a small X window that a tray manager takes into its panel. Dock builds the
 * window, publishes its properties and sends the request; from then on the window's events, passed
 * to Handle, set the size and trigger the drawing. A non-zero window_ means there is something to
 * draw on: without it Update just stores the picture and the tip, and the next Dock uses them.
 * Reshape and Paint both scale from the stored original, so repeated resizing does not degrade the
 * picture.
 */
#include "platform/x11/tray/xembed_icon.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/x11/tray/icon_pixels.h"

namespace platform::x11 {
namespace {

// The size the window starts with and asks for at least: trays that read the size hints (GTK's
// sockets) otherwise give the window 1x1 pixel, or place it where it cannot be seen.
constexpr int kIconSize = 22;
constexpr long kSystemTrayRequestDock = 0;
constexpr long kXembedMapped = 1;

// Moves an 8-bit channel value into the bits of a channel mask, dropping low bits when the mask is
// narrower. With the red mask 0xF800 of a 16-bit visual, shift is 11 and bits is 5, so 255 becomes
// 31 and lands as 0xF800. A zero mask yields 0.
unsigned long Place(unsigned long mask, std::uint32_t value8) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value8) << (bits - 8) : value8 >> (8 - bits);
  return (scaled << shift) & mask;
}

// The visual the tray asks its icons to use (a 32-bit one on compositing panels), when it names one.
bool TrayVisual(Display* display, ::Window manager, Atom property, XVisualInfo& out) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, manager, property, 0, 1, False, XA_VISUALID, &type, &format, &count, &after, &data) !=
      Success) {
    return false;
  }
  VisualID id = 0;
  // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so the value is read
  // through a long.
  if (data && type == XA_VISUALID && format == 32 && count == 1)
    id = static_cast<VisualID>(*reinterpret_cast<long*>(data));
  if (data) XFree(data);
  if (!id) return false;
  XVisualInfo wanted{};
  wanted.visualid = id;
  int found = 0;
  XVisualInfo* infos = XGetVisualInfo(display, VisualIDMask, &wanted, &found);
  if (!infos) return false;
  out = infos[0];
  XFree(infos);
  // Paint composes pixels straight from the channel masks, which suits TrueColor; other classes
  // look colours up in a colormap.
  return found > 0 && out.c_class == TrueColor;
}

// The picture as large as fits the window, kept square and centred; transparent around it.
IconImage Fitted(const IconImage& icon, int width, int height) {
  IconImage out;
  out.width = width;
  out.height = height;
  out.argb.assign(static_cast<std::size_t>(width) * height, 0);
  // For a 30x22 window side is 22, left is 4 and top is 0.
  const int side = std::min(width, height);
  if (side <= 0) return out;
  const IconImage scaled = ScaleIcon(icon, side, side);
  const int left = (width - side) / 2;
  const int top = (height - side) / 2;
  for (int y = 0; y < side; ++y) {
    std::copy_n(scaled.argb.begin() + static_cast<std::ptrdiff_t>(y) * side, side,
                out.argb.begin() + static_cast<std::ptrdiff_t>(top + y) * width + left);
  }
  return out;
}

}  // namespace

XEmbedIcon::XEmbedIcon(Connection& connection, const IconImage& icon, const std::string& tipUtf8)
    : connection_(connection), display_(connection.display()), icon_(icon), tip_(tipUtf8) {}

XEmbedIcon::~XEmbedIcon() { Undock(); }

void XEmbedIcon::Dock(::Window manager) {
  Undock();
  const Atoms& atoms = connection_.atoms();
  XVisualInfo info{};
  argb_ = TrayVisual(display_, manager, atoms.netSystemTrayVisual, info) && info.depth == 32;
  XSetWindowAttributes attributes{};
  // Border pixel and colormap are set explicitly: their defaults are copied from the parent, and a
  // window whose depth or visual differs from the root's would fail with BadMatch.
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask;
  attributes.border_pixel = 0;
  attributes.event_mask = StructureNotifyMask | ExposureMask;
  if (argb_) {
    visual_ = info.visual;
    depth_ = info.depth;
    ownColormap_ = XCreateColormap(display_, connection_.root(), visual_, AllocNone);
    attributes.colormap = ownColormap_;
    // Transparent until painted.
    attributes.background_pixel = 0;
    mask = (mask & ~CWBackPixmap) | CWBackPixel;
  } else {
    visual_ = connection_.visual();
    depth_ = connection_.depth();
    attributes.colormap = connection_.colormap();
    // Every Expose is answered with the whole picture: no clearing to a colour first.
    attributes.background_pixmap = kNone;
  }
  // Stands until the first ConfigureNotify, so that Reshape below has a size to work with.
  width_ = height_ = kIconSize;
  window_ = XCreateWindow(display_, connection_.root(), 0, 0, kIconSize, kIconSize, 0, depth_, InputOutput, visual_,
                          mask, &attributes);
  // A GC fits only drawables of its own depth, and the depth can change from one tray to the next.
  gc_ = XCreateGC(display_, window_, 0, nullptr);

  XClassHint classHint{const_cast<char*>("baudora-tray"), const_cast<char*>("Baudora")};
  XSetClassHint(display_, window_, &classHint);
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PBaseSize;
    hints->min_width = hints->min_height = kIconSize;
    hints->base_width = hints->base_height = kIconSize;
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
  }
  // XEmbed protocol version 0; the embedder maps the window.
  long embedInfo[2] = {0, kXembedMapped};
  XChangeProperty(display_, window_, atoms.xembedInfo, atoms.xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(embedInfo), 2);
  SetName();
  Reshape();

  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = manager;
  request.xclient.message_type = atoms.netSystemTrayOpcode;
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(connection_.lastTime());
  request.xclient.data.l[1] = kSystemTrayRequestDock;
  request.xclient.data.l[2] = static_cast<long>(window_);
  XSendEvent(display_, manager, False, NoEventMask, &request);
  XFlush(display_);
}

// Does nothing without a window, so it may be called repeatedly. ownColormap_ is zero when the
// window used the connection's shared colormap, which must not be freed here.
void XEmbedIcon::Undock() {
  if (!window_) return;
  XFreeGC(display_, gc_);
  gc_ = nullptr;
  XDestroyWindow(display_, window_);
  window_ = 0;
  if (ownColormap_) XFreeColormap(display_, ownColormap_);
  ownColormap_ = 0;
  XFlush(display_);
}

void XEmbedIcon::Update(const IconImage& icon, const std::string& tipUtf8) {
  icon_ = icon;
  tip_ = tipUtf8;
  if (!window_) return;
  SetName();
  Reshape();
  Paint();
}

// Publishes the tip as the window's title: UTF-8 bytes with an explicit length and no terminator.
// Needs a window.
void XEmbedIcon::SetName() {
  const Atoms& atoms = connection_.atoms();
  XChangeProperty(display_, window_, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(tip_.data()), static_cast<int>(tip_.size()));
}

bool XEmbedIcon::Handle(const XEvent& event) {
  if (!window_ || event.xany.window != window_) return false;
  switch (event.type) {
    case ConfigureNotify:
      // A mere move reports the same size and needs no new picture.
      if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        Reshape();
        Paint();
      }
      break;
    case kExposeEvent:
      // The count tells how many Expose events of the series still follow; Paint redraws
      // everything, so once at the last is enough.
      if (event.xexpose.count == 0) Paint();
      break;
    case ReparentNotify:
      // Back on the root: the tray ended (or gave the icon up). A fresh window docks into the
      // next one.
      if (event.xreparent.parent == connection_.root()) Undock();
      break;
    case DestroyNotify:
      window_ = 0;
      break;
    default:
      break;
  }
  return true;
}

// Without a 32-bit visual the window is cut to the picture's opaque part, so that the tray's
// background shows around it.
void XEmbedIcon::Reshape() {
  if (argb_ || !connection_.hasShape() || width_ <= 0 || height_ <= 0) return;
  const IconImage picture = Fitted(icon_, width_, height_);
  // Rows are padded to whole bytes: 22 pixels take 3.
  const int stride = (width_ + 7) / 8;
  std::vector<char> bits(static_cast<std::size_t>(stride) * height_, 0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // A shape has no half tones: alpha of 128 and up is kept, the rest is cut away. The lowest
      // bit of a byte is its leftmost pixel, so x = 10 sets bit 2 of byte 1.
      if ((picture.argb[static_cast<std::size_t>(y) * width_ + x] >> 24) >= 0x80) {
        bits[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<char>(1 << (x % 8));
      }
    }
  }
  Pixmap mask = XCreateBitmapFromData(display_, window_, bits.data(), static_cast<unsigned>(width_),
                                      static_cast<unsigned>(height_));
  XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, mask, ShapeSet);
  // The window's shape does not depend on the pixmap once it is combined.
  XFreePixmap(display_, mask);
}

void XEmbedIcon::Paint() {
  if (!window_ || width_ <= 0 || height_ <= 0) return;
  const IconImage picture = Fitted(icon_, width_, height_);
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
  if (!image) return;
  // XDestroyImage releases the data with free, so it has to come from the C heap.
  image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line), height_));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  const unsigned long colourMask = image->red_mask | image->green_mask | image->blue_mask;
  // In a 32-bit visual the bits outside the colours hold alpha, and the colours are premultiplied.
  const unsigned long alphaMask = argb_ ? ~colourMask & 0xFFFFFFFFul : 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = picture.argb[static_cast<std::size_t>(y) * width_ + x];
      std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (argb_) {
        // Premultiplies with rounding: r = 200 at a = 128 gives 25727 / 255 = 100.
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
      }
      // XPutPixel takes care of the image's byte order and pixel size. Without a 32-bit visual
      // alphaMask is 0, so the alpha is dropped and the colours go in unblended.
      XPutPixel(
          image, x, y,
          Place(image->red_mask, r) | Place(image->green_mask, g) | Place(image->blue_mask, b) | Place(alphaMask, a));
    }
  }
  XPutImage(display_, window_, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  XDestroyImage(image);
  XFlush(display_);
}

}  // namespace platform::x11
