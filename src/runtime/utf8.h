// The one UTF-8 decoder and encoder of the program, for the backends and the component library
// alike (it depends on nothing). Text from other programs (the clipboard, the input method, files)
// is never trusted: every malformed piece decodes to U+FFFD and nothing past the end is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t code = kReplacement;  // the character, or U+FFFD for a malformed piece
  std::size_t length = 0;        // bytes taken: 1..4, 0 only for empty text
  bool valid = false;
};

// Decodes the character at the start of `text`. A malformed piece (a stray continuation byte, a
// byte no character starts with, a missing continuation byte, an overlong form, a surrogate, a
// value above U+10FFFF) takes the longest start that could still have begun a character, at least
// one byte: the next piece starts at the first byte that broke it.
Decoded DecodeFirst(std::string_view text);

// Calls f(char32_t) for each character of `text`, U+FFFD for each malformed piece.
template <class F>
void ForEach(std::string_view text, F&& f) {
  while (!text.empty()) {
    const Decoded d = DecodeFirst(text);
    f(d.code);
    text.remove_prefix(d.length);
  }
}

// Appends one character; a surrogate or a value above U+10FFFF is written as U+FFFD, so that the
// result is always well-formed.
void Append(std::string& out, char32_t code);

}  // namespace platform::utf8
