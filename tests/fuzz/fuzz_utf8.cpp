// Text from other programs (clipboard, input method) reaches the one UTF-8 decoder unchecked. Any
// bytes must decode without harm into pieces that cover the text exactly; a piece taken as a
// character must be exactly that character's shortest form, and well-formed text must come back
// unchanged through the decoder and the encoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/codepage.h"
#include "runtime/utf8.h"

namespace {

namespace utf8 = platform::utf8;

void Check(bool invariant) {
  if (!invariant) __builtin_trap();
}

bool IsScalar(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

// Decodes piece by piece and returns the text written again from the characters found.
std::string DecodeAndRewrite(std::string_view text, bool& allValid) {
  std::string rewritten;
  allValid = true;
  std::size_t covered = 0;
  while (covered < text.size()) {
    const std::string_view rest = text.substr(covered);
    const utf8::Decoded d = utf8::DecodeFirst(rest);
    Check(d.length >= 1 && d.length <= 4 && d.length <= rest.size());
    Check(IsScalar(d.code));
    if (d.valid) {
      std::string again;
      utf8::Append(again, d.code);
      Check(again == rest.substr(0, d.length));  // no overlong form, nothing else taken
    } else {
      Check(d.code == utf8::kReplacement);
      allValid = false;
    }
    utf8::Append(rewritten, d.code);
    covered += d.length;
  }
  Check(covered == text.size());
  return rewritten;
}

// Characters made from the bytes, three at a time, written and read back.
void CheckCharactersRoundTrip(const std::uint8_t* data, std::size_t size) {
  std::u32string codes;
  for (std::size_t i = 0; i + 3 <= size; i += 3) {
    const char32_t code = ((char32_t{data[i]} << 16) | (char32_t{data[i + 1]} << 8) | data[i + 2]) % 0x110000;
    if (IsScalar(code)) codes += code;
  }
  std::string text;
  for (char32_t code : codes) utf8::Append(text, code);
  std::u32string back;
  utf8::ForEach(text, [&](char32_t code) { back += code; });
  Check(back == codes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer's buffer holds exactly `size` bytes: AddressSanitizer sees any read past the end.
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  bool valid = false;
  const std::string rewritten = DecodeAndRewrite(text, valid);
  if (valid) Check(rewritten == text);
  // What the decoder writes is well-formed and reads back unchanged.
  bool rewrittenValid = false;
  Check(DecodeAndRewrite(rewritten, rewrittenValid) == rewritten && rewrittenValid);

  // The code-page conversions on the same bytes: one UTF-16 character or pair, and one code-page
  // byte, for each piece.
  const vcl::WideString wide = vcl::Utf8ToWide(text);
  Check(vcl::WideToUtf8(wide) == rewritten);
  std::size_t pieces = 0;
  utf8::ForEach(text, [&](char32_t) { ++pieces; });
  Check(vcl::Utf8ToAnsi(text).size() == pieces);

  CheckCharactersRoundTrip(data, size);
  return 0;
}
