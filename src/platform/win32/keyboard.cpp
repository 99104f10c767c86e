#include "platform/win32/keyboard.h"

#include "platform/win32/wide_text.h"
#include "runtime/utf8.h"

namespace platform::win32 {
namespace {

bool Down(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// Text carries what a key types, never control characters (C0, DEL and C1).
std::string WithoutControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  utf8::ForEach(text, [&](char32_t code) {
    if (code >= 0x20 && (code < 0x7F || code > 0x9F)) utf8::Append(out, code);
  });
  return out;
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

unsigned ModifierState() {
  unsigned state = 0;
  if (Down(VK_SHIFT)) state |= kShift;
  if (Down(VK_CONTROL)) state |= kCtrl;
  if (Down(VK_MENU)) state |= kAlt;
  return state;
}

unsigned ButtonState() {
  // The message-time state of the logical buttons, as WM_LBUTTONDOWN names them.
  unsigned state = 0;
  if (Down(VK_LBUTTON)) state |= kLeftButton;
  if (Down(VK_RBUTTON)) state |= kRightButton;
  if (Down(VK_MBUTTON)) state |= kMiddleButton;
  return state;
}

int KeyCodeOf(WPARAM virtualKey) {
  if (virtualKey == 0 || virtualKey >= 0xFF || virtualKey == VK_PACKET || virtualKey == VK_PROCESSKEY) return 0;
  return static_cast<int>(virtualKey);
}

void Keyboard::OnKey(const MSG& msg, WindowId window, std::deque<Event>& queue) {
  Flush(queue);
  const bool press = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  Event event;
  event.type = press ? Event::Type::KeyDown : Event::Type::KeyUp;
  event.window = window;
  event.key = KeyCodeOf(msg.wParam);
  // GetKeyState answers for the message being handled: a modifier key's own event already shows
  // it pressed or released, as the X11 backend reports it.
  event.state = ModifierState() | ButtonState();
  if (press) {
    pending_ = Pending{std::move(event), {}, true};
  } else {
    queue.push_back(std::move(event));
  }
}

void Keyboard::OnChar(wchar_t unit, WindowId window, std::deque<Event>& queue) {
  if (pending_ && pending_->event.window == window) {
    // A press takes all its characters; text without a press goes one character an event, the
    // second half of a surrogate pair joining the first.
    if (pending_->fromKey ||
        (IsLowSurrogate(unit) && !pending_->units.empty() && IsHighSurrogate(pending_->units.back()))) {
      pending_->units += unit;
      return;
    }
  }
  Flush(queue);
  Event event;
  event.type = Event::Type::KeyDown;
  event.window = window;
  event.state = ModifierState() | ButtonState();
  pending_ = Pending{std::move(event), std::wstring(1, unit), false};
}

void Keyboard::Flush(std::deque<Event>& queue) {
  if (!pending_) return;
  Pending pending = std::move(*pending_);
  pending_.reset();
  std::string text = WithoutControls(ToUtf8(pending.units));
  unsigned& state = pending.event.state;
  if ((state & kCtrl) && (state & kAlt) && !text.empty()) {
    // Ctrl+Alt that types a character is AltGr (Windows reports it as both): typing, not a
    // command, as X11 reports that key.
    state &= ~(kCtrl | kAlt);
  } else if (state & (kCtrl | kAlt)) {
    // With Ctrl or Alt a key is a command, not typing.
    text.clear();
  }
  if (!pending.fromKey && text.empty()) return;  // nothing but control characters
  pending.event.text = std::move(text);
  queue.push_back(std::move(pending.event));
}

void Keyboard::Forget(WindowId window) {
  if (pending_ && pending_->event.window == window) pending_.reset();
}

}  // namespace platform::win32
