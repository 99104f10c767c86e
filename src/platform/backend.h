// The one boundary between the portable program and an operating system.
//
// Everything above platform/ talks to the machine through this header only, and the services it
// hands out. A backend never knows about a control: it offers windows that show 24-bit pictures,
// neutral input events, the screen, time, the desktop's URL handler, and the clipboard, the
// notification area and fonts as services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/clipboard_service.h"
#include "platform/font_service.h"
#include "platform/geometry.h"
#include "platform/tray_service.h"

namespace platform {

enum class WindowKind {
  Main,   // managed by the window manager, borderless; takes the keyboard focus
  Popup,  // menus, drop-down lists, hints: override-redirect, topmost, never takes the focus
};

enum class CursorShape { Arrow, IBeam, HandPoint, Help, Wait };

enum class MouseButton { None, Left, Right, Middle };

// Bits of Event::state.
enum StateBits : unsigned {
  kShift = 1u << 0,
  kCtrl = 1u << 1,
  kAlt = 1u << 2,
  kLeftButton = 1u << 3,
  kRightButton = 1u << 4,
  kMiddleButton = 1u << 5,
};

// The state bit of a held button; 0 for None.
inline unsigned StateBitOf(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return kLeftButton;
    case MouseButton::Right:
      return kRightButton;
    case MouseButton::Middle:
      return kMiddleButton;
    case MouseButton::None:
      break;
  }
  return 0;
}

// Keys that are reported by code. The values are those of the Windows virtual-key codes, so the
// component library can use them as they are. Letters and digits use their upper-case ASCII codes.
enum KeyCode : int {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyReturn = 0x0D,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPrior = 0x21,
  kKeyNext = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyInsert = 0x2D,
  kKeyDelete = 0x2E,
  kKeyApps = 0x5D,  // the context-menu key
  kKeyF4 = 0x73,
  kKeyF10 = 0x79,
};

struct Event {
  enum class Type {
    None,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    MouseLeave,  // the pointer left the window
    KeyDown,     // key: a KeyCode or an ASCII letter/digit code, 0 when unknown; text: UTF-8 it types
    KeyUp,
    FocusIn,       // the window got the keyboard focus
    FocusOut,      // the window lost it
    Hidden,        // a main window was taken off the screen by whoever (iconified, withdrawn)
    CloseRequest,  // the user or the window manager asks the window to close
    Expose,        // area must be presented again
    Moved,         // the window now lies at screen position pos (its client origin), whoever moved it;
                   // the program's own moves are reported too, possibly after newer requests
    TrayNotify,    // trayId, trayCode: an event on a notification-area icon of this window
    DpiChanged,    // the window's resolution is now dpi (it went to another monitor, or the monitor's
                   // setting changed); area: where the system suggests the client area go, or empty
  };
  Type type = Type::None;
  WindowId window = 0;
  Point pos;        // mouse events: relative to the window's client origin (may lie outside it)
  Point screenPos;  // mouse events: on the screen
  MouseButton button = MouseButton::None;
  unsigned state = 0;  // StateBits held after the event: a press includes its button, a release does not
  int clicks = 1;      // MouseDown: 2 for the second press of a double click
  int wheel = 0;       // MouseWheel: notches, positive away from the user
  int key = 0;
  std::string text;
  Rect area;  // Expose, DpiChanged
  std::uint32_t trayId = 0;
  int trayCode = 0;
  int dpi = 0;  // DpiChanged
};

class Backend {
 public:
  virtual ~Backend() = default;

  // --- Windows ------------------------------------------------------------------------------
  virtual WindowId CreateWindow(WindowKind kind) = 0;
  virtual void DestroyWindow(WindowId window) = 0;
  // The name for the task bar and window lists (UTF-8).
  virtual void SetTitle(WindowId window, const std::string& utf8) = 0;
  virtual void SetIcon(WindowId window, const IconImage& icon) = 0;
  // Client area in screen pixels.
  virtual void SetBounds(WindowId window, const Rect& screenRect) = 0;
  virtual void Show(WindowId window, bool activate) = 0;
  virtual void Hide(WindowId window) = 0;
  // 0 transparent .. 255 opaque, for the whole window.
  virtual void SetOpacity(WindowId window, std::uint8_t alpha) = 0;
  // nullptr: the whole rectangle belongs to the window.
  virtual void SetShape(WindowId window, const ShapeMask* mask) = 0;
  // Shows the part `dirty` (client coordinates) of the window's picture. The picture is the whole
  // client area; the backend may keep it and present it again on its own.
  virtual void Present(WindowId window, const PixelView& picture, const Rect& dirty) = 0;
  virtual void SetCursor(WindowId window, CursorShape shape) = 0;
  // Asks for the keyboard focus for a main window.
  virtual void Activate(WindowId window) = 0;
  // Sends every mouse event to this window, wherever the pointer is, until released.
  // Used by open menus and drop-down lists so that a click elsewhere closes them.
  virtual void GrabPointer(WindowId window) = 0;
  virtual void ReleasePointer() = 0;

  // --- Screen -------------------------------------------------------------------------------
  // Every monitor, in screen pixels, the primary one first; never empty.
  virtual std::vector<Rect> Monitors() = 0;
  Rect PrimaryScreen() { return Monitors().front(); }
  // The monitor holding the point, else the one nearest to it.
  Rect MonitorAt(Point point);
  // The monitor sharing the most of the rectangle with it, else the one nearest to its centre.
  Rect MonitorOf(const Rect& area);
  virtual Point CursorPos() = 0;
  // Copies what the screen shows in `area` into `target` (same size). False when not possible.
  virtual bool CaptureScreen(const Rect& area, const MutablePixelView& target) = 0;
  // The resolution the desktop asks programs to lay out and draw text for, in dots per inch (on
  // X11 the resource Xft.dpi that desktops set); 96 when it asks for none.
  virtual int ScreenDpi() = 0;

  // --- Time and waiting ---------------------------------------------------------------------
  virtual std::int64_t NowMicroseconds() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // Takes the next event. Waits until `deadlineMicroseconds` (on the NowMicroseconds clock):
  // a deadline in the past only polls, a negative one waits for ever. False: nothing arrived.
  virtual bool WaitEvent(Event& out, std::int64_t deadlineMicroseconds) = 0;

  // --- Desktop services ---------------------------------------------------------------------
  virtual ClipboardService& Clipboard() = 0;
  // Opens an address with the desktop's handler. Never through a shell. False when refused.
  virtual bool OpenUrl(const std::string& utf8) = 0;
  virtual void Beep() = 0;
  // The running program's file as an absolute path (UTF-8); empty when it cannot be told.
  virtual std::string ProgramPath() = 0;
  // The notification area; its results arrive as Event::TrayNotify to the icon's owner.
  virtual TrayService& Tray() = 0;

  // Screen readers' access to the program's controls; by default nobody listens.
  virtual AccessibilityService& Accessibility();

  // --- Fonts --------------------------------------------------------------------------------
  virtual FontService& Fonts() = 0;
};

// The backend in use. Set once at start, before the application object is used.
Backend& Current();
void Install(std::unique_ptr<Backend> backend);
// Releases the installed backend (end of a test or of the program).
void Uninstall();
// Changes with every Install and Uninstall. Objects that cache what a backend handed out (font
// ids) compare it, since a new backend may well live at the address of the one before.
std::uint64_t InstallSerial();

// Connects standard output and error, where the system left them unconnected, to the terminal the
// program was started from, so that answers to command-line options reach it: a windowed program
// on Windows has no console of its own. Output already going somewhere (a terminal, a file, a
// pipe) stays as it is. Provided by the native backend.
void ConnectStartingTerminal();

// The catalog name of the user's interface language ("en") where the system has no gettext to
// follow the locale (Windows: the display language the user chose); empty where gettext does.
// Provided by the native backend.
std::string InterfaceLanguage();

// The backend of the platform the program was built for (X11 on Linux); provided by that backend.
// Prints a one-line reason and returns nullptr when it cannot start (no display).
std::unique_ptr<Backend> CreateNativeBackend();

}  // namespace platform
