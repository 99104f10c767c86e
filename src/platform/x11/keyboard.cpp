#include "platform/x11/keyboard.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string_view>

#include "platform/x11/modifier_state.h"
#include "platform/x11/virtual_keys.h"
#include "runtime/utf8.h"

namespace platform::x11 {
namespace {

// Text carries what a key types, never control characters (C0, DEL and C1); a malformed piece
// becomes U+FFFD like any other text from outside.
std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  utf8::ForEach(text, [&](char32_t code) {
    if (code >= 0x20 && (code < 0x7F || code > 0x9F)) utf8::Append(out, code);
  });
  return out;
}

// A modifier key's own event reports the state after it, as Windows does.
unsigned AdjustForModifierKey(unsigned state, int key, bool press) {
  unsigned bit = 0;
  if (key == 0x10) bit = kShift;
  if (key == 0x11) bit = kCtrl;
  if (key == 0x12) bit = kAlt;
  return press ? state | bit : state & ~bit;
}

}  // namespace

Keyboard::Keyboard(Connection& connection) : connection_(connection) {}

Keyboard::~Keyboard() {
  if (method_) XCloseIM(method_);
}

void Keyboard::ChooseLocale() {
  // Xlib turns key events into text through the C library's character-type locale. A UTF-8
  // one lets every layout through; the plain C locale of a bare session would lose Cyrillic.
  if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

bool Keyboard::OpenInputMethod() {
  if (methodTried_) return false;
  methodTried_ = true;
  Display* display = connection_.display();
  // Held keys repeat as presses only, without a release between them, as on Windows. Set with the
  // first press, not at start: the server repeats a held key only after its delay.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display, True, &supported);
  // Where Xlib has no tables for the chosen locale, the C locale is the safe choice. (By the
  // first key the fonts are found and their loader's thread has ended.)
  if (!XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
  XSetLocaleModifiers("");
  method_ = XOpenIM(display, nullptr, nullptr, nullptr);
  if (!method_) {
    // XMODIFIERS names an input method that is not running: use Xlib's built-in one.
    XSetLocaleModifiers("@im=none");
    method_ = XOpenIM(display, nullptr, nullptr, nullptr);
  }
  if (!method_) return false;
  XIMCallback destroyed{reinterpret_cast<XPointer>(this), &Keyboard::OnInputMethodDestroyed};
  XSetIMValues(method_, XNDestroyCallback, &destroyed, nullptr);
  return true;
}

// The input method's server went away; its contexts are gone with it. Keys go on without it.
void Keyboard::OnInputMethodDestroyed(XIM, XPointer self, XPointer) {
  reinterpret_cast<Keyboard*>(self)->method_ = nullptr;
}

XIC Keyboard::CreateContext(::Window window) {
  if (!method_) return nullptr;
  return XCreateIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window, XNFocusWindow,
                   window, nullptr);
}

void Keyboard::DestroyContext(XIC context) {
  if (context && method_) XDestroyIC(context);
}

long Keyboard::ContextEventMask(XIC context) const {
  long mask = 0;
  if (context && method_) XGetICValues(context, XNFilterEvents, &mask, nullptr);
  return mask;
}

void Keyboard::SetFocus(XIC context, bool focused) {
  if (!context || !method_) return;
  if (focused) {
    XSetICFocus(context);
  } else {
    XUnsetICFocus(context);
  }
}

std::string Keyboard::LookUp(XKeyEvent& event, XIC context, KeySym& keysym) {
  std::string text;
  char buffer[64];
  if (context && method_) {
    Status status = 0;
    int length = Xutf8LookupString(context, &event, buffer, sizeof buffer, &keysym, &status);
    if (status == XBufferOverflow) {
      text.resize(static_cast<std::size_t>(length));
      length = Xutf8LookupString(context, &event, text.data(), length, &keysym, &status);
      text.resize(status == XLookupChars || status == XLookupBoth ? static_cast<std::size_t>(length) : 0);
    } else if (status == XLookupChars || status == XLookupBoth) {
      text.assign(buffer, static_cast<std::size_t>(length));
    }
    if (status != XLookupKeySym && status != XLookupBoth) keysym = XLookupKeysym(&event, 0);
    return text;
  }
  // No input method: Latin-1 from Xlib, and keysyms that name a Unicode character directly.
  const int length = XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) {
    utf8::Append(text, static_cast<char32_t>(keysym - 0x01000000));
  } else {
    for (int i = 0; i < length; ++i) utf8::Append(text, static_cast<unsigned char>(buffer[i]));
  }
  return text;
}

int Keyboard::VirtualKey(unsigned keycode, KeySym keysym) const {
  if (int key = VirtualKeyFromKeysym(keysym)) return key;
  // A letter of a non-Latin layout: the code of the same key in a Latin group, as Windows
  // reports it, so shortcuts such as Ctrl+C work whatever the layout.
  for (int group = 0; group < XkbNumKbdGroups; ++group) {
    const KeySym other = XkbKeycodeToKeysym(connection_.display(), static_cast<KeyCode>(keycode), group, 0);
    if (other == NoSymbol) continue;
    if (int key = VirtualKeyFromKeysym(other)) return key;
  }
  return 0;
}

void Keyboard::Translate(XKeyEvent& event, XIC context, bool press, Event& out) {
  KeySym keysym = NoSymbol;
  std::string text;
  if (press) {
    text = LookUp(event, context, keysym);
  } else {
    char ignored[8];
    XLookupString(&event, ignored, sizeof ignored, &keysym, nullptr);
  }
  out.key = VirtualKey(event.keycode, keysym);
  out.state = AdjustForModifierKey(StateFromX(event.state), out.key, press);
  // With Ctrl or Alt a key is a command, not typing.
  if (out.state & (kCtrl | kAlt)) text.clear();
  out.text = WithoutControls(text);
}

void Keyboard::OnMappingChanged(XMappingEvent& event) {
  if (event.request == MappingKeyboard || event.request == MappingModifier) XRefreshKeyboardMapping(&event);
}

}  // namespace platform::x11
