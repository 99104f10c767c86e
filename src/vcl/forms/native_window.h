// Something that owns a window of the backend and takes its events: forms, menus,
// drop-down lists, hint windows. The application routes each event by window id.
#pragma once

#include <optional>

#include "platform/backend.h"

namespace vcl {

// What the operating-system layer's SetWindowPos asks of a window: a new place or size, shown
// (with or without the keyboard focus) or hidden.
struct TWindowPlacement {
  std::optional<platform::Point> position;  // screen position of the client area
  std::optional<platform::Size> size;
  bool show = false;
  bool hide = false;
  bool activate = false;
};

class TNativeWindow {
 public:
  TNativeWindow() = default;
  TNativeWindow(const TNativeWindow&) = delete;
  TNativeWindow& operator=(const TNativeWindow&) = delete;
  virtual ~TNativeWindow();

  platform::WindowId WindowId() const { return window_; }
  bool HasWindow() const { return window_ != 0; }
  virtual void HandleEvent(const platform::Event& event) = 0;
  // Paints what is dirty and presents it; called by the application when the queue is empty.
  virtual void Flush() {}
  // Carries out a SetWindowPos request; false when this kind of window takes none.
  virtual bool PlaceWindow(const TWindowPlacement& /*placement*/) { return false; }

 protected:
  // Creates the backend window once and registers it with the application.
  platform::WindowId CreateNativeWindow(platform::WindowKind kind);
  void DestroyNativeWindow();

 private:
  platform::WindowId window_ = 0;
};

}  // namespace vcl
