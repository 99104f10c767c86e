// Something that owns a window of the backend and takes its events: forms, menus,
// drop-down lists, hint windows. The application routes each event by window id.
#pragma once

#include "platform/backend.h"

namespace vcl {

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

 protected:
  // Creates the backend window once and registers it with the application.
  platform::WindowId CreateNativeWindow(platform::WindowKind kind);
  void DestroyNativeWindow();

 private:
  platform::WindowId window_ = 0;
};

}  // namespace vcl
