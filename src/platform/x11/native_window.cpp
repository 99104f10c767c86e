#include "platform/x11/native_window.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/shape_bands.h"
#include "runtime/startup_trace.h"
#include "runtime/utf8.h"

namespace platform::x11 {
namespace {

constexpr long kPointerEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
constexpr long kMainEvents =
    kPointerEvents | KeyPressMask | KeyReleaseMask | FocusChangeMask | ExposureMask | StructureNotifyMask;
constexpr long kPopupEvents = kPointerEvents | ExposureMask | StructureNotifyMask;

// The title as Latin-1 when every character of it has a Latin-1 code: what Xlib's
// XStdICCTextStyle would send as STRING, without reading Xlib's locale tables.
std::optional<std::string> Latin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool latin1 = true;
  utf8::ForEach(utf8, [&](char32_t code) {
    latin1 = latin1 && code <= 0xFF;
    if (latin1) out.push_back(static_cast<char>(code));
  });
  if (!latin1) return std::nullopt;
  return out;
}

::Window CreateXWindow(Connection& connection, WindowKind kind) {
  XSetWindowAttributes attributes{};
  // No background: the program presents its kept picture on every Expose, so the server never
  // clears to a colour first (no flicker).
  attributes.background_pixmap = kNone;
  attributes.border_pixel = 0;
  attributes.colormap = connection.colormap();
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kind == WindowKind::Main ? kMainEvents : kPopupEvents;
  attributes.override_redirect = kind == WindowKind::Popup;
  attributes.save_under = kind == WindowKind::Popup;
  const unsigned long mask =
      CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask | CWOverrideRedirect | CWSaveUnder;
  return XCreateWindow(connection.display(), connection.root(), 0, 0, 1, 1, 0, connection.depth(), InputOutput,
                       connection.visual(), mask, &attributes);
}

}  // namespace

NativeWindow::NativeWindow(Connection& connection, WindowKind kind)
    : connection_(connection),
      display_(connection.display()),
      kind_(kind),
      xid_(CreateXWindow(connection, kind)),
      surface_(connection, xid_) {
  if (kind_ == WindowKind::Main) {
    SetMainWindowProperties();
  } else {
    SetPopupProperties();
  }
}

NativeWindow::~NativeWindow() {
  if (!destroyed_) XDestroyWindow(display_, xid_);
}

long NativeWindow::baseEventMask() const { return kind_ == WindowKind::Main ? kMainEvents : kPopupEvents; }

void NativeWindow::SetMainWindowProperties() {
  const Atoms& atoms = connection_.atoms();
  Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
  XSetWMProtocols(display_, xid_, protocols, 2);

  XClassHint classHint{const_cast<char*>("baudora"), const_cast<char*>("Baudora")};
  XSetClassHint(display_, xid_, &classHint);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display_, xid_, &hints);

  // No title bar and no border: the window draws its own rounded body.
  struct {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  } motif{2 /* decorations field is valid */, 0, 0, 0, 0};
  XChangeProperty(display_, xid_, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&motif), 5);

  Atom type = atoms.netWmWindowTypeNormal;
  XChangeProperty(display_, xid_, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);

  // _NET_WM_PID means something only together with the machine name.
  char host[HOST_NAME_MAX + 1] = "";
  if (gethostname(host, sizeof host) == 0) {
    host[HOST_NAME_MAX] = '\0';
    char* list[] = {host};
    XTextProperty machine;
    if (XStringListToTextProperty(list, 1, &machine)) {
      XSetWMClientMachine(display_, xid_, &machine);
      XFree(machine.value);
    }
  }
  SetCardinal(atoms.netWmPid, static_cast<unsigned long>(getpid()));
  SetSizeHints();
}

void NativeWindow::SetPopupProperties() {
  const Atoms& atoms = connection_.atoms();
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = False;
  XSetWMHints(display_, xid_, &hints);
  XClassHint classHint{const_cast<char*>("baudora"), const_cast<char*>("Baudora")};
  XSetClassHint(display_, xid_, &classHint);
  Atom type = atoms.netWmWindowTypePopupMenu;
  XChangeProperty(display_, xid_, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
}

// Position and size are the program's own choice (centred, dragged), and the size is fixed:
// min = max keeps tiling window managers from resizing the window, and StaticGravity makes the
// position that of the client area itself.
void NativeWindow::SetSizeHints() {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize | PWinGravity;
  hints->x = bounds_.left;
  hints->y = bounds_.top;
  hints->width = hints->min_width = hints->max_width = bounds_.Width();
  hints->height = hints->min_height = hints->max_height = bounds_.Height();
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(display_, xid_, hints);
  XFree(hints);
}

void NativeWindow::SetCardinal(Atom property, unsigned long value) {
  XChangeProperty(display_, xid_, property, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value),
                  1);
}

void NativeWindow::SetTitle(const std::string& utf8) {
  const Atoms& atoms = connection_.atoms();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const int length = static_cast<int>(utf8.size());
  XChangeProperty(display_, xid_, atoms.netWmName, atoms.utf8String, 8, PropModeReplace, bytes, length);
  XChangeProperty(display_, xid_, atoms.netWmIconName, atoms.utf8String, 8, PropModeReplace, bytes, length);
  // The old properties for older window managers: STRING (Latin-1) where it holds the title, else
  // compound text.
  if (const std::optional<std::string> latin1 = Latin1(utf8)) {
    const auto* latin1Bytes = reinterpret_cast<const unsigned char*>(latin1->data());
    const int latin1Length = static_cast<int>(latin1->size());
    XChangeProperty(display_, xid_, XA_WM_NAME, XA_STRING, 8, PropModeReplace, latin1Bytes, latin1Length);
    XChangeProperty(display_, xid_, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, latin1Bytes, latin1Length);
    return;
  }
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty text;
  if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(display_, xid_, &text);
    XSetWMIconName(display_, xid_, &text);
    XFree(text.value);
  }
}

void NativeWindow::SetIcon(const IconImage& icon) {
  const Atom property = connection_.atoms().netWmIcon;
  const std::size_t pixels = static_cast<std::size_t>(icon.width) * icon.height;
  if (icon.width <= 0 || icon.height <= 0 || icon.argb.size() < pixels) {
    XDeleteProperty(display_, xid_, property);
    return;
  }
  // Format 32 properties travel as longs in Xlib, whatever their size.
  std::vector<unsigned long> data;
  data.reserve(pixels + 2);
  data.push_back(static_cast<unsigned long>(icon.width));
  data.push_back(static_cast<unsigned long>(icon.height));
  data.insert(data.end(), icon.argb.begin(), icon.argb.begin() + static_cast<std::ptrdiff_t>(pixels));
  XChangeProperty(display_, xid_, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void NativeWindow::SetBounds(const Rect& screenRect) {
  const int width = std::max(1, screenRect.Width());
  const int height = std::max(1, screenRect.Height());
  const bool resized = width != bounds_.Width() || height != bounds_.Height();
  bounds_ = {screenRect.left, screenRect.top, screenRect.left + width, screenRect.top + height};
  // The hints first, so that the window manager already allows the new size when the request
  // arrives.
  if (kind_ == WindowKind::Main) SetSizeHints();
  if (resized) {
    XMoveResizeWindow(display_, xid_, bounds_.left, bounds_.top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
  } else {
    XMoveWindow(display_, xid_, bounds_.left, bounds_.top);
  }
}

void NativeWindow::Show(bool activate) {
  if (mapped_) {
    XRaiseWindow(display_, xid_);
    if (activate) Activate();
    return;
  }
  focusWhenMapped_ = activate && kind_ == WindowKind::Main;
  XMapRaised(display_, xid_);
  if (kind_ == WindowKind::Main) startup_trace::Mark("map asked");
  // Override-redirect windows are viewable as soon as the server has the request.
  if (kind_ == WindowKind::Popup) mapped_ = true;
}

void NativeWindow::Hide() {
  focusWhenMapped_ = false;
  if (kind_ == WindowKind::Main) {
    // The ICCCM way back to the withdrawn state, so the window manager forgets the window.
    XWithdrawWindow(display_, xid_, connection_.screen());
  } else {
    XUnmapWindow(display_, xid_);
    mapped_ = false;
  }
}

void NativeWindow::SetOpacity(std::uint8_t alpha) {
  if (opacity_ == alpha) return;
  opacity_ = alpha;
  // The compositor reads this; a reparenting window manager copies it to its frame.
  SetCardinal(connection_.atoms().netWmWindowOpacity, alpha * 0x01010101ul);
}

void NativeWindow::SetShape(const ShapeMask* mask) {
  if (!connection_.hasShape()) return;
  if (!mask || !IsWholeMask(*mask)) {
    XShapeCombineMask(display_, xid_, ShapeBounding, 0, 0, kNone, ShapeSet);
    XShapeCombineMask(display_, xid_, ShapeInput, 0, 0, kNone, ShapeSet);
    return;
  }
  std::vector<XRectangle> rectangles;
  for (const Rect& r : ShapeBands(*mask)) {
    rectangles.push_back({static_cast<short>(r.left), static_cast<short>(r.top), static_cast<unsigned short>(r.Width()),
                          static_cast<unsigned short>(r.Height())});
  }
  // Bounding: what is seen; input: what takes the mouse. Both, so the outside is see-through and
  // click-through.
  for (int kind : {ShapeBounding, ShapeInput}) {
    XShapeCombineRectangles(display_, xid_, kind, 0, 0, rectangles.data(), static_cast<int>(rectangles.size()),
                            ShapeSet, YXBanded);
  }
}

void NativeWindow::SetCursor(Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  XDefineCursor(display_, xid_, cursor);
}

void NativeWindow::Activate() {
  if (kind_ != WindowKind::Main) return;
  if (!mapped_) {
    focusWhenMapped_ = true;
    return;
  }
  if (connection_.WindowManagerRunning()) {
    // EWMH: ask the window manager, which knows the stacking and focus rules.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid_;
    event.xclient.message_type = connection_.atoms().netActiveWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = static_cast<long>(connection_.lastTime());
    XSendEvent(display_, connection_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XSetInputFocus(display_, xid_, RevertToParent, connection_.lastTime());
  }
}

void NativeWindow::OnMapped() {
  mapped_ = true;
  if (focusWhenMapped_) {
    focusWhenMapped_ = false;
    Activate();
  }
}

bool NativeWindow::OnConfigured(const XConfigureEvent& event) {
  Point origin{event.x, event.y};
  // Real events of a reparented window are relative to the frame; the window manager's
  // synthetic ones, and those of unparented windows, are on the root already.
  if (reparented_ && !event.send_event) {
    ::Window child = 0;
    if (!XTranslateCoordinates(display_, xid_, connection_.root(), 0, 0, &origin.x, &origin.y, &child)) return false;
  }
  const int width = std::max(1, event.width);
  const int height = std::max(1, event.height);
  bounds_ = {origin.x, origin.y, origin.x + width, origin.y + height};
  return true;
}

bool NativeWindow::OnExposed(const XExposeEvent& event, Rect& area) {
  pendingExpose_ = pendingExpose_.Union({event.x, event.y, event.x + event.width, event.y + event.height});
  if (event.count > 0) return false;
  area = pendingExpose_;
  pendingExpose_ = {};
  return !area.Empty();
}

bool NativeWindow::OnFocus(bool focused) {
  if (focused == focused_) return false;
  focused_ = focused;
  return true;
}

bool NativeWindow::OnPointerInside(bool inside) {
  if (inside == pointerInside_) return false;
  pointerInside_ = inside;
  return true;
}

}  // namespace platform::x11
