// One X window of the program: a managed, borderless main window or an override-redirect pop-up.
// Keeps what the window manager and the event translation need to know about it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"
#include "platform/x11/connection.h"
#include "platform/x11/surface.h"

namespace platform::x11 {

class NativeWindow {
 public:
  NativeWindow(Connection& connection, WindowKind kind);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  ::Window xid() const { return xid_; }
  WindowId id() const { return static_cast<WindowId>(xid_); }
  WindowKind kind() const { return kind_; }

  void SetTitle(const std::string& utf8);
  void SetIcon(const IconImage& icon);
  void SetBounds(const Rect& screenRect);
  void Show(bool activate);
  void Hide();
  void SetOpacity(std::uint8_t alpha);
  void SetShape(const ShapeMask* mask);
  // Nothing of an unmapped window is kept by the server: the Expose after its map brings the
  // picture.
  void Present(const PixelView& picture, const Rect& dirty) {
    if (mapped_) surface_.Present(picture, dirty);
  }
  void SetCursor(Cursor cursor);
  // None until the program or the first entry of the pointer sets one.
  Cursor cursor() const { return cursor_; }
  void Activate();

  // Event bookkeeping, called by the backend's dispatch.
  void OnMapped();
  void OnUnmapped() { mapped_ = false; }
  // Another client destroyed the window: nothing more is asked of it, and it is not destroyed again.
  void OnDestroyed() {
    destroyed_ = true;
    mapped_ = false;
  }
  bool destroyed() const { return destroyed_; }
  void OnReparented(::Window parent) { reparented_ = parent != connection_.root(); }
  // Updates the known client origin from a ConfigureNotify, real or the window manager's
  // synthetic one; false when the place cannot be told.
  bool OnConfigured(const XConfigureEvent& event);
  // Collects exposed parts; returns true with the whole area at the last Expose of a series.
  bool OnExposed(const XExposeEvent& event, Rect& area);
  // Keyboard focus as last reported; true when it changed.
  bool OnFocus(bool focused);
  // Whether the pointer is inside, from crossing events; true when it changed.
  bool OnPointerInside(bool inside);

  bool mapped() const { return mapped_; }
  // Client origin in screen pixels, as last set or reported.
  Point origin() const { return {bounds_.left, bounds_.top}; }

  // The input context of the keyboard for this window (main windows only).
  bool focused() const { return focused_; }
  XIC inputContext() const { return inputContext_; }
  void SetInputContext(XIC context) { inputContext_ = context; }
  long baseEventMask() const;

 private:
  void SetMainWindowProperties();
  void SetPopupProperties();
  void SetSizeHints();
  void SetCardinal(Atom property, unsigned long value);

  Connection& connection_;
  Display* display_;
  WindowKind kind_;
  ::Window xid_ = 0;
  Rect bounds_{0, 0, 1, 1};
  Surface surface_;
  bool mapped_ = false;
  bool destroyed_ = false;
  bool reparented_ = false;
  bool focusWhenMapped_ = false;
  bool focused_ = false;
  bool pointerInside_ = false;
  int opacity_ = -1;
  Cursor cursor_ = 0;
  Rect pendingExpose_;
  XIC inputContext_ = nullptr;
};

}  // namespace platform::x11
