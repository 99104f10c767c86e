#include "runtime/codepage.h"

#include <array>

#include "runtime/utf8.h"

namespace vcl {
namespace {

// Unicode of the bytes 0x80..0xBF of Windows-1251; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char UnicodeToAnsiChar(char32_t u) {
  if (u < 0x80) return static_cast<char>(u);
  if (u >= 0x0410 && u <= 0x044F) return static_cast<char>(0xC0 + (u - 0x0410));
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == u && u != 0xFFFD) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void AppendUtf16(WideString& out, char32_t u) {
  if (u < 0x10000) {
    out += static_cast<char16_t>(u);
  } else {
    u -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (u >> 10));
    out += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
  }
}

template <class F>
void ForEachUtf16(std::u16string_view s, F&& f) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    f(u);
  }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t u) { platform::utf8::Append(out, u); }

char32_t AnsiCharToUnicode(unsigned char c) {
  if (c < 0x80) return c;
  if (c >= 0xC0) return 0x0410 + (c - 0xC0);
  return kHigh[c - 0x80];
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (char c : ansi) AppendUtf8(out, AnsiCharToUnicode(static_cast<unsigned char>(c)));
  return out;
}

AnsiString Utf8ToAnsi(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  platform::utf8::ForEach(utf8, [&](char32_t u) { out += UnicodeToAnsiChar(u); });
  return out;
}

WideString AnsiToWide(std::string_view ansi) {
  WideString out;
  out.reserve(ansi.size());
  for (char c : ansi) out += static_cast<char16_t>(AnsiCharToUnicode(static_cast<unsigned char>(c)));
  return out;
}

AnsiString WideToAnsi(std::u16string_view wide) {
  AnsiString out;
  out.reserve(wide.size());
  ForEachUtf16(wide, [&](char32_t u) { out += UnicodeToAnsiChar(u); });
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size() * 2);
  ForEachUtf16(wide, [&](char32_t u) { AppendUtf8(out, u); });
  return out;
}

WideString Utf8ToWide(std::string_view utf8) {
  WideString out;
  out.reserve(utf8.size());
  platform::utf8::ForEach(utf8, [&](char32_t u) { AppendUtf16(out, u); });
  return out;
}

std::u32string AnsiToUtf32(std::string_view ansi) {
  std::u32string out;
  out.reserve(ansi.size());
  for (char c : ansi) out += AnsiCharToUnicode(static_cast<unsigned char>(c));
  return out;
}

std::u32string WideToUtf32(std::u16string_view wide) {
  std::u32string out;
  out.reserve(wide.size());
  ForEachUtf16(wide, [&](char32_t u) { out += u; });
  return out;
}

}  // namespace vcl
