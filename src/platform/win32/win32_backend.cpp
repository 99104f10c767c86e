#include "platform/win32/win32_backend.h"

#include <algorithm>
#include <climits>

#include "platform/win32/cursors.h"
#include "platform/win32/gdi_font_service.h"
#include "platform/win32/url_opener.h"

namespace platform {

std::unique_ptr<Backend> CreateNativeBackend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace platform

namespace platform::win32 {
namespace {

constexpr WPARAM kButtonKeys = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
// WM_DPICHANGED (Windows 8.1), which older headers lack.
constexpr UINT kDpiChangedMessage = 0x02E0;

Point PointFrom(LPARAM lParam) {
  // Signed: left of or above the window (a grab, a drag) is negative.
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Event::state from the key flags that mouse messages carry, and Alt, which they do not.
unsigned StateFromMouseKeys(WPARAM keys) {
  unsigned state = 0;
  if (keys & MK_SHIFT) state |= kShift;
  if (keys & MK_CONTROL) state |= kCtrl;
  if (GetKeyState(VK_MENU) & 0x8000) state |= kAlt;
  if (keys & MK_LBUTTON) state |= kLeftButton;
  if (keys & MK_RBUTTON) state |= kRightButton;
  if (keys & MK_MBUTTON) state |= kMiddleButton;
  return state;
}

}  // namespace

Win32Backend::Win32Backend()
    : fonts_(CreateGdiFontService()),
      tray_([this](WindowId id) { return HandleOf(id); }, [this] { return NowMicroseconds(); }),
      accessibility_([this](WindowId id) { return HandleOf(id); }) {
  LARGE_INTEGER frequency{};
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) frequency_ = frequency.QuadPart;
  // The finer scheduler tick for short sleeps (a fade's steps of 1 ms) lives in winmm; taken
  // from the system folder only.
  winmm_ = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (winmm_) {
    beginPeriod_ = reinterpret_cast<TimePeriod>(reinterpret_cast<void*>(GetProcAddress(winmm_, "timeBeginPeriod")));
    endPeriod_ = reinterpret_cast<TimePeriod>(reinterpret_cast<void*>(GetProcAddress(winmm_, "timeEndPeriod")));
  }
}

Win32Backend::~Win32Backend() {
  ReleasePointer();
  for (const auto& [id, window] : windows_) tray_.OwnerGone(id);
  // The windows' last messages find no window object any more.
  byHandle_.clear();
  windows_.clear();
  if (winmm_) FreeLibrary(winmm_);
}

NativeWindow* Win32Backend::Find(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

HWND Win32Backend::HandleOf(WindowId id) const {
  const NativeWindow* window = Find(id);
  return window ? window->handle() : nullptr;
}

NativeWindow* Win32Backend::Find(HWND handle) const {
  auto it = byHandle_.find(handle);
  return it == byHandle_.end() ? nullptr : Find(it->second);
}

// --- Windows --------------------------------------------------------------------------------

WindowId Win32Backend::CreateWindow(WindowKind kind) {
  if (nextId_ == 0) ++nextId_;
  const WindowId id = nextId_++;
  auto window = std::make_unique<NativeWindow>(id, kind, &Win32Backend::WindowProcedure, this);
  if (!window->handle()) return 0;
  byHandle_[window->handle()] = id;
  windows_[id] = std::move(window);
  return id;
}

void Win32Backend::DestroyWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (grab_ == id) ReleasePointer();
  tray_.OwnerGone(id);
  keyboard_.Forget(id);
  std::unique_ptr<NativeWindow> window = std::move(it->second);
  windows_.erase(it);
  byHandle_.erase(window->handle());
  if (pressCapture_ == window->handle()) pressCapture_ = nullptr;
  window.reset();
  // Nothing of a gone window reaches the program.
  std::erase_if(queue_, [id](const Event& event) { return event.window == id; });
}

void Win32Backend::SetTitle(WindowId id, const std::string& utf8) {
  if (NativeWindow* window = Find(id)) window->SetTitle(utf8);
}

void Win32Backend::SetIcon(WindowId id, const IconImage& icon) {
  if (NativeWindow* window = Find(id)) window->SetIcon(icon);
}

void Win32Backend::SetBounds(WindowId id, const Rect& screenRect) {
  if (NativeWindow* window = Find(id)) window->SetBounds(screenRect);
}

void Win32Backend::Show(WindowId id, bool activate) {
  if (NativeWindow* window = Find(id)) window->Show(activate);
}

void Win32Backend::Hide(WindowId id) {
  NativeWindow* window = Find(id);
  if (!window) return;
  // A hidden window keeps no grab, as on X11.
  if (grab_ == id) ReleasePointer();
  if (pressCapture_ == window->handle()) {
    pressCapture_ = nullptr;
    if (GetCapture() == window->handle()) ReleaseCapture();
  }
  window->Hide();
}

void Win32Backend::SetOpacity(WindowId id, std::uint8_t alpha) {
  if (NativeWindow* window = Find(id)) window->SetOpacity(alpha);
}

void Win32Backend::SetShape(WindowId id, const ShapeMask* mask) {
  if (NativeWindow* window = Find(id)) window->SetShape(mask);
}

void Win32Backend::Present(WindowId id, const PixelView& picture, const Rect& dirty) {
  if (NativeWindow* window = Find(id)) window->Present(picture, dirty);
}

void Win32Backend::SetCursor(WindowId id, CursorShape shape) {
  if (NativeWindow* window = Find(id)) window->SetCursor(CursorFor(shape));
}

void Win32Backend::Activate(WindowId id) {
  if (NativeWindow* window = Find(id)) window->Activate();
}

void Win32Backend::GrabPointer(WindowId id) {
  NativeWindow* window = Find(id);
  if (!window) return;
  // The keyboard stays with the focused main window.
  grab_ = id;
  pressCapture_ = nullptr;
  SetCapture(window->handle());
}

void Win32Backend::ReleasePointer() {
  if (!grab_) return;
  NativeWindow* window = Find(grab_);
  grab_ = 0;
  if (window && GetCapture() == window->handle()) ReleaseCapture();
}

// --- Time and waiting -----------------------------------------------------------------------

std::int64_t Win32Backend::NowMicroseconds() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  // In two steps: counter * 1'000'000 would overflow after some days of uptime.
  const std::int64_t whole = counter.QuadPart / frequency_;
  const std::int64_t rest = counter.QuadPart % frequency_;
  return whole * 1'000'000 + rest * 1'000'000 / frequency_;
}

void Win32Backend::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  // Without the finer tick a 1 ms sleep lasts a scheduler tick of some 16 ms.
  if (beginPeriod_) beginPeriod_(1);
  ::Sleep(static_cast<DWORD>(milliseconds));
  if (endPeriod_) endPeriod_(1);
}

bool Win32Backend::PumpOne() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (NativeWindow* window = msg.hwnd ? Find(msg.hwnd) : nullptr) {
    switch (msg.message) {
      case WM_CHAR:
        keyboard_.OnChar(static_cast<wchar_t>(msg.wParam), window->id(), queue_);
        return true;
      case WM_SYSCHAR:  // Alt+key: a command, typing nothing
      case WM_DEADCHAR:
      case WM_SYSDEADCHAR:
        return true;
      case WM_SYSKEYDOWN:
        // Alt+F4 closes, as the window manager makes it do on X11; the program sees no key.
        if (msg.wParam == VK_F4 && (msg.lParam & (1 << 29)) && window->kind() == WindowKind::Main) {
          keyboard_.Flush(queue_);
          PushSimple(Event::Type::CloseRequest, window->id());
          return true;
        }
        [[fallthrough]];
      case WM_KEYDOWN:
        keyboard_.OnKey(msg, window->id(), queue_);
        // Posts the key's text as WM_CHAR, which the next messages bring.
        TranslateMessage(&msg);
        return true;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // Never to DefWindowProc: a lone Alt would start the system menu's modal loop.
        keyboard_.OnKey(msg, window->id(), queue_);
        return true;
      default:
        break;
    }
  }
  keyboard_.Flush(queue_);
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

bool Win32Backend::WaitEvent(Event& out, std::int64_t deadlineMicroseconds) {
  for (;;) {
    if (!queue_.empty()) {
      out = std::move(queue_.front());
      queue_.pop_front();
      return true;
    }
    // A screen reader's request ran the program (a value set, a click): its windows need painting.
    if (accessibility_.TakeActed()) return false;
    if (PumpOne()) continue;
    // No message left: a press's text is complete.
    keyboard_.Flush(queue_);
    const std::int64_t now = NowMicroseconds();
    tray_.Expire(now, queue_);
    if (!queue_.empty()) continue;
    if (deadlineMicroseconds >= 0 && deadlineMicroseconds <= now) return false;
    // Until the caller's deadline or a balloon's, whichever comes first.
    std::int64_t until = deadlineMicroseconds;
    const std::int64_t balloon = tray_.Deadline();
    if (balloon >= 0 && (until < 0 || balloon < until)) until = balloon;
    DWORD timeout = INFINITE;
    if (until >= 0) {
      // Rounded up: waking before the deadline would only mean waiting again.
      timeout = static_cast<DWORD>(std::min<std::int64_t>((until - now + 999) / 1000, INFINITE - 1));
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// --- Desktop services -----------------------------------------------------------------------

bool Win32Backend::OpenUrl(const std::string& utf8) { return win32::OpenUrl(utf8); }

// --- Window messages ------------------------------------------------------------------------

LRESULT CALLBACK Win32Backend::WindowProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages during CreateWindowExW, before the window is in the backend's table, and after it
  // left it, are the system's.
  auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (backend) {
    if (NativeWindow* window = backend->Find(handle)) {
      LRESULT result = 0;
      if (backend->HandleMessage(*window, message, wParam, lParam, result)) return result;
    }
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

void Win32Backend::PushSimple(Event::Type type, WindowId window) {
  Event event;
  event.type = type;
  event.window = window;
  Push(std::move(event));
}

bool Win32Backend::HandleMessage(NativeWindow& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(window, wParam, lParam);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      OnButton(window, message, wParam, lParam);
      return true;
    case WM_MOUSEWHEEL:
      OnWheel(window, wParam, lParam);
      return true;
    case WM_MOUSELEAVE:
      OnMouseLeave(window);
      return true;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(window, reinterpret_cast<HWND>(lParam));
      return true;
    case WM_MOUSEACTIVATE:
      // A click on a pop-up leaves the focus where it is.
      if (window.kind() != WindowKind::Popup) return false;
      result = MA_NOACTIVATE;
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (window.OnFocus(message == WM_SETFOCUS)) {
        PushSimple(message == WM_SETFOCUS ? Event::Type::FocusIn : Event::Type::FocusOut, window.id());
      }
      return true;
    case WM_CLOSE:
      // The program decides; DefWindowProc would destroy the window.
      PushSimple(Event::Type::CloseRequest, window.id());
      return true;
    case WM_SYSCOMMAND:
      // The keyboard's way into the system menu is a modal loop that would stop the program.
      if ((wParam & 0xFFF0) != SC_KEYMENU) return false;
      return true;
    case WM_ERASEBKGND:
      result = 1;  // the kept picture covers everything
      return true;
    case WM_PAINT: {
      const Rect area = window.Paint();
      if (!area.Empty()) {
        Event event;
        event.type = Event::Type::Expose;
        event.window = window.id();
        event.area = area;
        Push(std::move(event));
      }
      return true;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) != HTCLIENT) return false;
      ::SetCursor(window.cursor());
      result = TRUE;
      return true;
    case WM_WINDOWPOSCHANGED: {
      // Every move is reported, the program's own and anyone else's; DefWindowProc still sends
      // WM_MOVE and WM_SIZE.
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!(position->flags & SWP_NOMOVE)) {
        Event event;
        event.type = Event::Type::Moved;
        event.window = window.id();
        event.pos = window.Origin();
        Push(std::move(event));
      }
      return false;
    }
    case WM_GETOBJECT:
      // Screen readers ask for the window's accessible object.
      return accessibility_.OnGetObject(window.id(), window.handle(), wParam, lParam, result);
    case kDpiChangedMessage: {
      // Per-monitor resolution (the manifest asks for it): the form scales itself to the dpi of
      // the monitor the window went to, and goes where the system suggests (borderless: the
      // window's rectangle is its client area).
      Event event;
      event.type = Event::Type::DpiChanged;
      event.window = window.id();
      event.dpi = HIWORD(wParam);
      if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        event.area = {suggested->left, suggested->top, suggested->right, suggested->bottom};
      }
      Push(std::move(event));
      result = 0;
      return true;
    }
    case WM_GETMINMAXINFO: {
      // Sizes are the program's: no minimum tracking size of a captioned window applies.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {1, 1};
      return true;
    }
    default:
      return tray_.HandleMessage(window.id(), message, wParam, lParam, NowMicroseconds(), queue_);
  }
}

Event Win32Backend::PointerEvent(Event::Type type, const NativeWindow& window, Point pos) const {
  const Point origin = window.Origin();
  Event event;
  event.type = type;
  event.window = window.id();
  event.pos = pos;
  event.screenPos = {origin.x + pos.x, origin.y + pos.y};
  return event;
}

void Win32Backend::OnButton(NativeWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
  MouseButton button = MouseButton::Left;
  if (message >= WM_RBUTTONDOWN && message <= WM_RBUTTONDBLCLK) button = MouseButton::Right;
  if (message >= WM_MBUTTONDOWN && message <= WM_MBUTTONDBLCLK) button = MouseButton::Middle;
  const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
  const bool second = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
  Event event = PointerEvent(up ? Event::Type::MouseUp : Event::Type::MouseDown, window, PointFrom(lParam));
  event.button = button;
  // The flags are those after the message: a press includes its button, a release does not.
  event.state = StateFromMouseKeys(wParam);
  event.clicks = second ? 2 : 1;
  Push(std::move(event));
  if (!up) {
    // As a display server does: the pressed window keeps the mouse while a button is held.
    if (!grab_ && GetCapture() != window.handle()) {
      SetCapture(window.handle());
      pressCapture_ = window.handle();
    }
  } else if (!(wParam & kButtonKeys) && pressCapture_ && !grab_) {
    HWND held = pressCapture_;
    pressCapture_ = nullptr;
    if (GetCapture() == held) ReleaseCapture();
  }
}

void Win32Backend::OnMouseMove(NativeWindow& window, WPARAM wParam, LPARAM lParam) {
  window.OnPointerMoved();
  Event event = PointerEvent(Event::Type::MouseMove, window, PointFrom(lParam));
  event.state = StateFromMouseKeys(wParam);
  Push(std::move(event));
}

void Win32Backend::OnWheel(NativeWindow& window, WPARAM wParam, LPARAM lParam) {
  // Fine-grained wheels send parts of a notch: they add up until a whole one.
  wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
  const int notches = wheelRest_ / WHEEL_DELTA;
  wheelRest_ -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  const Point screen = PointFrom(lParam);  // the wheel's position is on the screen
  // The grabbing window, else the one under the pointer, as on X11; Windows gives the wheel to
  // the focused window.
  NativeWindow* target = grab_ ? Find(grab_) : nullptr;
  if (!target) {
    if (HWND under = WindowFromPoint({screen.x, screen.y})) target = Find(GetAncestor(under, GA_ROOT));
  }
  if (!target) target = &window;
  const Point origin = target->Origin();
  Event event;
  event.type = Event::Type::MouseWheel;
  event.window = target->id();
  event.screenPos = screen;
  event.pos = {screen.x - origin.x, screen.y - origin.y};
  event.state = StateFromMouseKeys(GET_KEYSTATE_WPARAM(wParam));
  event.wheel = notches;
  Push(std::move(event));
}

void Win32Backend::OnMouseLeave(NativeWindow& window) {
  if (!window.OnPointerLeft()) return;
  POINT pointer{};
  GetCursorPos(&pointer);
  const Point origin = window.Origin();
  Event event;
  event.type = Event::Type::MouseLeave;
  event.window = window.id();
  event.screenPos = {pointer.x, pointer.y};
  event.pos = {pointer.x - origin.x, pointer.y - origin.y};
  event.state = ModifierState() | ButtonState();
  Push(std::move(event));
}

void Win32Backend::OnCaptureChanged(NativeWindow& window, HWND newCapture) {
  if (newCapture == window.handle()) return;
  // Taken by another window (ours or not), or released: whatever held it no longer does.
  if (pressCapture_ == window.handle()) pressCapture_ = nullptr;
  if (grab_ == window.id()) grab_ = 0;
}

}  // namespace platform::win32
