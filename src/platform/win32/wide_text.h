// UTF-8 (the program's text) to and from UTF-16 (the Windows API's). Text from other programs (the
// clipboard, the keyboard) is never trusted: a lone surrogate decodes to U+FFFD, as malformed
// UTF-8 does in utf8.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view utf16);

// Copies `text` into a fixed field of `capacity` units (the terminating zero included), cut short
// at a character boundary: a surrogate pair is never split.
void CopyToField(std::wstring_view text, wchar_t* field, std::size_t capacity);

}  // namespace platform::win32
