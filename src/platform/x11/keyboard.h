// Keyboard input: the input method (so that every layout, Cyrillic included, types its text)
// and the translation of key events into KeyDown/KeyUp with a virtual-key code and UTF-8 text.
#pragma once

#include <string>

#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

class Keyboard {
 public:
  explicit Keyboard(Connection& connection);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Sets the C library's character-type locale that Xlib reads key text through (a UTF-8 one).
  // Called once, before the keyboard is made and before any other thread runs.
  static void ChooseLocale();
  // Opens the input method, the first time only; true when it opened now. Opening reads Xlib's
  // locale tables and the locale's whole compose table, so it waits for the first key press
  // instead of slowing the start: the press itself goes through the new method. Also makes held
  // keys repeat as presses only (detectable auto-repeat).
  bool OpenInputMethod();
  // An input context for a main window; nullptr without an input method.
  XIC CreateContext(::Window window);
  void DestroyContext(XIC context);
  // Events the input method needs to see on the window, besides ours.
  long ContextEventMask(XIC context) const;
  void SetFocus(XIC context, bool focused);

  // Fills key, text and state of a KeyDown (press) or KeyUp.
  void Translate(XKeyEvent& event, XIC context, bool press, Event& out);
  void OnMappingChanged(XMappingEvent& event);

 private:
  static void OnInputMethodDestroyed(XIM method, XPointer self, XPointer);
  std::string LookUp(XKeyEvent& event, XIC context, KeySym& keysym);
  int VirtualKey(unsigned keycode, KeySym keysym) const;

  Connection& connection_;
  XIM method_ = nullptr;
  bool methodTried_ = false;
};

}  // namespace platform::x11
