#include "platform/win32/wide_text.h"

#include <algorithm>

#include "runtime/utf8.h"

namespace platform::win32 {
namespace {

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  utf8::ForEach(utf8, [&](char32_t code) {
    if (code < 0x10000) {
      out += static_cast<wchar_t>(code);
    } else {
      code -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (code >> 10));
      out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    }
  });
  return out;
}

std::string ToUtf8(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const wchar_t unit = utf16[i];
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      const char32_t code =
          0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
      utf8::Append(out, code);
      ++i;
    } else {
      // A lone surrogate of either kind is appended as U+FFFD by utf8::Append.
      utf8::Append(out, static_cast<char32_t>(unit));
    }
  }
  return out;
}

void CopyToField(std::wstring_view text, wchar_t* field, std::size_t capacity) {
  if (capacity == 0) return;
  std::size_t length = std::min(text.size(), capacity - 1);
  if (length > 0 && length < text.size() && IsHighSurrogate(text[length - 1])) --length;
  std::copy_n(text.data(), length, field);
  field[length] = L'\0';
}

}  // namespace platform::win32
