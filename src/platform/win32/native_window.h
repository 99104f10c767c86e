// One window of the program: a top-level layered window that shows a kept picture.
//
// Main windows are borderless pop-ups in the task bar (WS_EX_APPWINDOW); pop-ups (menus, lists,
// hints) are topmost tool windows that never take the focus. Both are layered so that their
// opacity is the window's alpha. The shape is a window region: outside it the window is neither
// drawn nor hit, so the corners are see-through and click-through.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/dib_picture.h"
#include "platform/win32/icon_handle.h"
#include "platform/win32/windows_api.h"
// windows_api.h first: it removes the macro that would rename a method of backend.h.
#include "platform/backend.h"

namespace platform::win32 {

class NativeWindow {
 public:
  // `creator` reaches the window procedure as lpCreateParams. nullptr handle when Windows refuses.
  NativeWindow(WindowId id, WindowKind kind, WNDPROC procedure, void* creator);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  HWND handle() const { return handle_; }
  WindowId id() const { return id_; }
  WindowKind kind() const { return kind_; }

  void SetTitle(const std::string& utf8);
  void SetIcon(const IconImage& icon);
  void SetBounds(const Rect& screenRect);
  void Show(bool activate);
  void Hide();
  void SetOpacity(std::uint8_t alpha);
  void SetShape(const ShapeMask* mask);
  void Present(const PixelView& picture, const Rect& dirty);
  void Activate();

  // WM_PAINT: the kept picture into the invalid area, which it returns (client coordinates).
  Rect Paint();
  // The top-left of the client area on the screen.
  Point Origin() const;

  HCURSOR cursor() const { return cursor_; }
  void SetCursor(HCURSOR cursor);

  // Bookkeeping of the window's messages. Each returns whether the state changed.
  bool OnFocus(bool focused);
  // The first move inside asks for a WM_MOUSELEAVE.
  void OnPointerMoved();
  bool OnPointerLeft();

 private:
  HWND handle_ = nullptr;
  WindowId id_;
  WindowKind kind_;
  DibPicture picture_;  // the last presented picture, as wide and high as it was
  IconHandle bigIcon_;
  IconHandle smallIcon_;
  HCURSOR cursor_;
  std::uint8_t opacity_ = 255;
  bool focused_ = false;
  bool trackingLeave_ = false;
};

}  // namespace platform::win32
