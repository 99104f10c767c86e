// Conversions between the program's Windows-1251 texts, UTF-8 (the layout file and the backends)
// and UTF-16 (wide texts). Characters that Windows-1251 cannot hold become "?". UTF-8 is read with
// the program's one decoder (runtime/utf8.h): each malformed piece is U+FFFD, so "?" here too.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text_types.h"

namespace vcl {

std::string AnsiToUtf8(std::string_view ansi);
AnsiString Utf8ToAnsi(std::string_view utf8);
WideString AnsiToWide(std::string_view ansi);
AnsiString WideToAnsi(std::u16string_view wide);
std::string WideToUtf8(std::u16string_view wide);
WideString Utf8ToWide(std::string_view utf8);
std::u32string AnsiToUtf32(std::string_view ansi);
std::u32string WideToUtf32(std::u16string_view wide);
// The Unicode character of one Windows-1251 byte.
char32_t AnsiCharToUnicode(unsigned char c);
// Appends one Unicode character as UTF-8.
void AppendUtf8(std::string& out, char32_t u);

}  // namespace vcl
