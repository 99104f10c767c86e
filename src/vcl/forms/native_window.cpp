#include "vcl/forms/native_window.h"

#include "vcl/forms/application.h"
#include "vcl/forms/tray_messages.h"

namespace vcl {

TNativeWindow::~TNativeWindow() { DestroyNativeWindow(); }

platform::WindowId TNativeWindow::CreateNativeWindow(platform::WindowKind kind) {
  if (window_ == 0) {
    window_ = platform::Current().CreateWindow(kind);
    if (Application) Application->RegisterWindow(window_, this);
  }
  return window_;
}

void TNativeWindow::DestroyNativeWindow() {
  if (window_ == 0) return;
  if (Application) Application->UnregisterWindow(window_);
  ForgetTrayCallbackMessages(window_);
  platform::Current().DestroyWindow(window_);
  window_ = 0;
}

}  // namespace vcl
