// The backend on the Windows API: windows, input, screen, clipboard and shell services.
//
// Everything runs on the one GUI thread. Events are read in WaitEvent only: the thread's messages
// are taken with PeekMessage, keys and their text joined there (keyboard.h), everything else
// dispatched to the window procedure, which turns what the program must hear of into events; they
// wait in a queue in arrival order. With nothing to do WaitEvent sleeps in
// MsgWaitForMultipleObjectsEx until a message or the deadline: no timer, no polling.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>

#include "platform/win32/clipboard.h"
#include "platform/win32/keyboard.h"
#include "platform/win32/msaa/msaa_service.h"
#include "platform/win32/native_window.h"
#include "platform/win32/tray.h"
#include "platform/win32/windows_api.h"
// windows_api.h first: it removes the macro that would rename a method of backend.h.
#include "platform/backend.h"

namespace platform::win32 {

class Win32Backend final : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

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

  // screen.cpp
  std::vector<Rect> Monitors() override;
  Point CursorPos() override;
  bool CaptureScreen(const Rect& area, const MutablePixelView& target) override;
  int ScreenDpi() override;

  std::int64_t NowMicroseconds() override;
  void Sleep(int milliseconds) override;
  bool WaitEvent(Event& out, std::int64_t deadlineMicroseconds) override;

  ClipboardService& Clipboard() override { return clipboard_; }
  bool OpenUrl(const std::string& utf8) override;
  void Beep() override { MessageBeep(MB_OK); }
  // screen.cpp
  std::string ProgramPath() override;

  TrayService& Tray() override { return tray_; }

  AccessibilityService& Accessibility() override { return accessibility_; }

  FontService& Fonts() override { return *fonts_; }

  // The system's handle of a window; nullptr for an unknown id. For tests, which post messages.
  HWND HandleOf(WindowId window) const;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

  NativeWindow* Find(WindowId id) const;
  NativeWindow* Find(HWND handle) const;
  // Takes one message off the thread's queue; false when there was none.
  bool PumpOne();
  bool HandleMessage(NativeWindow& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  void OnButton(NativeWindow& window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(NativeWindow& window, WPARAM wParam, LPARAM lParam);
  void OnWheel(NativeWindow& window, WPARAM wParam, LPARAM lParam);
  void OnMouseLeave(NativeWindow& window);
  void OnCaptureChanged(NativeWindow& window, HWND newCapture);
  Event PointerEvent(Event::Type type, const NativeWindow& window, Point pos) const;
  void Push(Event event) { queue_.push_back(std::move(event)); }
  void PushSimple(Event::Type type, WindowId window);

  using TimePeriod = unsigned(WINAPI*)(unsigned);

  std::int64_t frequency_ = 1;  // QueryPerformanceFrequency
  HMODULE winmm_ = nullptr;
  TimePeriod beginPeriod_ = nullptr;
  TimePeriod endPeriod_ = nullptr;
  std::unique_ptr<FontService> fonts_;
  win32::Clipboard clipboard_;
  win32::Tray tray_;
  msaa::MsaaService accessibility_;
  Keyboard keyboard_;
  std::unordered_map<WindowId, std::unique_ptr<NativeWindow>> windows_;
  std::unordered_map<HWND, WindowId> byHandle_;
  WindowId nextId_ = 1;
  std::deque<Event> queue_;
  WindowId grab_ = 0;            // GrabPointer's window
  HWND pressCapture_ = nullptr;  // the window that took the mouse for a held button
  int wheelRest_ = 0;            // wheel movement short of a notch, in WHEEL_DELTA units
};

}  // namespace platform::win32
