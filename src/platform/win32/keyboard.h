// Keys and typed text from the window messages.
//
// A key press (WM_KEYDOWN, WM_SYSKEYDOWN) becomes one Event::KeyDown that carries the text the key
// types, as the X11 backend delivers it: TranslateMessage posts that text as WM_CHAR messages
// (two for a character beyond the BMP, two for a dead key that did not combine), which come
// before any later input, so the press waits as the pending key until a message that is not its
// text arrives. Characters that come without a key (an input method, a pasted VK_PACKET) make a
// KeyDown with key 0.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/win32/windows_api.h"
// windows_api.h first: it removes the macro that would rename a method of backend.h.
#include "platform/backend.h"

namespace platform::win32 {

// kShift, kCtrl and kAlt as the message being handled found them.
unsigned ModifierState();
// The StateBits of the mouse buttons held, as the message being handled found them.
unsigned ButtonState();
// The key code of a key message's wParam: the Windows virtual-key code itself, 0 for the codes
// that name no key (VK_PACKET, VK_PROCESSKEY) and anything out of range.
int KeyCodeOf(WPARAM virtualKey);

class Keyboard {
 public:
  // A key message for `window`. Presses are held back for their text; releases are queued.
  void OnKey(const MSG& msg, WindowId window, std::deque<Event>& queue);
  // A WM_CHAR for `window`: text of the pending press, or a KeyDown of its own.
  void OnChar(wchar_t unit, WindowId window, std::deque<Event>& queue);
  // Queues the pending press, if any: its text is complete.
  void Flush(std::deque<Event>& queue);
  // The window is gone: its pending press goes too.
  void Forget(WindowId window);

 private:
  struct Pending {
    Event event;
    std::wstring units;
    bool fromKey = true;  // false: characters that came without a key press
  };

  std::optional<Pending> pending_;
};

}  // namespace platform::win32
