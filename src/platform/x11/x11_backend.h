// The backend on Xlib: windows, input, screen, clipboard and shell services of an X display.
//
// Everything runs on the one GUI thread; Xlib is used without its thread locks. Events are read
// in WaitEvent only: pending Xlib events first (each through XFilterEvent for the input
// method, then a handler per event type), otherwise one ppoll over the X connection and the
// watched descriptors until the deadline. Translated events wait in a queue in arrival order.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <unordered_map>

#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"
#include "platform/x11/atspi/atspi_bridge.h"
#include "platform/x11/click_counter.h"
#include "platform/x11/clipboard.h"
#include "platform/x11/connection.h"
#include "platform/x11/cursor_set.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/keyboard.h"
#include "platform/x11/native_window.h"
#include "platform/x11/screen_queries.h"
#include "platform/x11/tray/tray.h"
#include "platform/x11/url_opener.h"

namespace platform::x11 {

class X11Backend final : public Backend {
 public:
  X11Backend(std::unique_ptr<Connection> connection, std::unique_ptr<FontService> fonts);
  ~X11Backend() override;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  WindowId CreateWindow(WindowKind kind) override;
  void DestroyWindow(WindowId window) override;
  void SetTitle(WindowId window, const std::string& utf8) override;
  void SetIcon(WindowId window, const IconImage& icon) override;
  void SetBounds(WindowId window, const Rect& screenRect) override;
  void Show(WindowId window, bool activate) override;
  void Hide(WindowId window) override;
  void SetOpacity(WindowId window, std::uint8_t alpha) override;
  void SetShape(WindowId window, const ShapeMask* mask) override;
  void Present(WindowId window, const PixelView& picture, const Rect& dirty) override;
  void SetCursor(WindowId window, CursorShape shape) override;
  void Activate(WindowId window) override;
  void GrabPointer(WindowId window) override;
  void ReleasePointer() override;

  std::vector<Rect> Monitors() override;
  Point CursorPos() override;
  bool CaptureScreen(const Rect& area, const MutablePixelView& target) override;
  // desktop_settings.cpp
  int ScreenDpi() override;

  std::int64_t NowMicroseconds() override;
  void Sleep(int milliseconds) override;
  bool WaitEvent(Event& out, std::int64_t deadlineMicroseconds) override;

  ClipboardService& Clipboard() override { return clipboard_; }
  bool OpenUrl(const std::string& utf8) override;
  void Beep() override;
  // desktop_settings.cpp
  std::string ProgramPath() override;

  TrayService& Tray() override { return tray_; }

  AccessibilityService& Accessibility() override { return accessibility_; }

  FontService& Fonts() override { return *fonts_; }

 private:
  using Handler = void (X11Backend::*)(XEvent&);

  NativeWindow* Find(::Window xid) const;
  void OpenInputMethod();
  void AttachInputContext(NativeWindow& window);
  void Dispatch(XEvent& event);
  // While a grab lasts every pointer event belongs to the grabbing window, in its coordinates.
  NativeWindow* PointerTarget(::Window xid, Point screenPos, Point local, Point& pos) const;
  Event PointerEvent(Event::Type type, NativeWindow& window, Point pos, Point screenPos) const;

  void OnKey(XEvent& event);
  void OnButtonPress(XEvent& event);
  void OnButtonRelease(XEvent& event);
  void OnMotion(XEvent& event);
  void OnCrossing(XEvent& event);
  void OnFocus(XEvent& event);
  void OnExpose(XEvent& event);
  void OnConfigure(XEvent& event);
  void OnMap(XEvent& event);
  void OnUnmap(XEvent& event);
  void OnDestroy(XEvent& event);
  void OnReparent(XEvent& event);
  void OnClientMessage(XEvent& event);
  void OnSelection(XEvent& event);
  void OnProperty(XEvent& event);
  void OnMapping(XEvent& event);

  std::unique_ptr<Connection> connection_;  // first in, last out: everything below uses it
  Display* display_;
  EventLoop loop_;
  CursorSet cursors_;
  Keyboard keyboard_;
  x11::Clipboard clipboard_;
  ScreenQueries screen_;
  UrlOpener urls_;
  x11::Tray tray_;
  AtspiBridge accessibility_;
  std::unique_ptr<FontService> fonts_;
  std::unordered_map<::Window, std::unique_ptr<NativeWindow>> windows_;
  std::deque<Event> queue_;
  ClickCounter clicks_;
  ::Window grab_ = 0;
  std::int64_t lastSleepEnd_ = -1;  // monotonic microseconds; -1 before the first Sleep
  bool inputMethodOpen_ = false;    // opened at the first key press
  std::array<Handler, LASTEvent> handlers_{};
};

}  // namespace platform::x11
