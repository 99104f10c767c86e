// Text from other programs (the clipboard, the input method) arrives as UTF-8 that nobody checked.
// Every well-formed character converts; everything else becomes U+FFFD, one for each longest
// piece that could still have begun a character, and then "?" in the program's code page.
#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl {
namespace {

constexpr char16_t kBad = u'\uFFFD';

struct Case {
  const char* name;
  std::string_view utf8;
  std::u16string wide;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<Case> kCases = {
    {"empty", "", u""},
    {"ascii", "a/\x7F", u"a/\x7F"},
    {"each length at its limits",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     u"\u0080\u07FF\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF"},
    {"stray continuation bytes",
     "a\x80"
     "b\xBF",
     {u'a', kBad, u'b', kBad}},
    {"bytes no character starts with", "\xC0\xC1\xF5\xFE\xFF", {kBad, kBad, kBad, kBad, kBad}},
    {"overlong two bytes", "\xC0\x80\xC1\xBF", {kBad, kBad, kBad, kBad}},
    {"overlong three bytes", "\xE0\x80\xAF\xE0\x9F\xBF", {kBad, kBad, kBad, kBad, kBad, kBad}},
    {"overlong four bytes", "\xF0\x80\x80\xAF\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad, kBad, kBad, kBad, kBad}},
    {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", {kBad, kBad, kBad, kBad, kBad, kBad}},
    {"above U+10FFFF", "\xF4\x90\x80\x80\xF7\xBF\xBF\xBF", {kBad, kBad, kBad, kBad, kBad, kBad, kBad, kBad}},
    {"old five-byte form", "\xF8\x88\x80\x80\x80", {kBad, kBad, kBad, kBad, kBad}},
    {"missing continuation before ASCII",
     "\xE2\x82"
     "A\xC3"
     "B\xF0\x9F\x98"
     "C",
     {kBad, u'A', kBad, u'B', kBad, u'C'}},
    {"missing continuation before a lead byte", "\xE2\xD0\xB6", {kBad, u'\u0436'}},
    {"cut short at the end", "a\xF0\x9F\x98", {u'a', kBad}},
    {"cut short after one byte", "\xE2", {kBad}},
    // A view that ends inside a character: the bytes after it must not be read.
    {"view ending inside a character", std::string_view("\xE2\x82\xAC", 2), {kBad}},
    {"view ending inside a four-byte character", std::string_view("x\xF0\x9F\x98\x80", 4), {u'x', kBad}},
};

class Utf8Decoding : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Decoding, GivesTheCharactersAndReplacesEachMalformedPiece) {
  EXPECT_EQ(Utf8ToWide(GetParam().utf8), GetParam().wide);
}

TEST_P(Utf8Decoding, ConvertsToTheCodePageWithAQuestionMarkPerMalformedPiece) {
  // Through UTF-16 the same characters give the same code-page text.
  EXPECT_EQ(Utf8ToAnsi(GetParam().utf8), WideToAnsi(GetParam().wide));
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decoding, ::testing::ValuesIn(kCases), [](const auto& row) {
  std::string name;
  for (const char* p = row.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(CodePage, MalformedTextBecomesQuestionMarksBetweenCyrillicLetters) {
  // "Ж", an overlong NUL, "ж", a lone lead byte, "!".
  EXPECT_EQ(Utf8ToAnsi("\xD0\x96\xC0\x80\xD0\xB6\xD1!"), "\xC6??\xE6?!");
  // U+FFFD itself has no place in Windows-1251 either.
  EXPECT_EQ(Utf8ToAnsi("\xEF\xBF\xBD"), "?");
}

TEST(CodePage, WritesWellFormedUtf8Only) {
  // Characters go out as themselves; a surrogate or a value past U+10FFFF as U+FFFD.
  const std::vector<std::pair<char32_t, std::string>> cases = {{U'\0', std::string(1, '\0')},
                                                               {0x7F, "\x7F"},
                                                               {0x80, "\xC2\x80"},
                                                               {0x7FF, "\xDF\xBF"},
                                                               {0x800, "\xE0\xA0\x80"},
                                                               {0xFFFF, "\xEF\xBF\xBF"},
                                                               {0x10000, "\xF0\x90\x80\x80"},
                                                               {0x10FFFF, "\xF4\x8F\xBF\xBF"},
                                                               {0xD800, "\xEF\xBF\xBD"},
                                                               {0xDFFF, "\xEF\xBF\xBD"},
                                                               {0x110000, "\xEF\xBF\xBD"},
                                                               {0xFFFFFFFF, "\xEF\xBF\xBD"}};
  for (const auto& [code, utf8] : cases) {
    std::string out;
    AppendUtf8(out, code);
    EXPECT_EQ(out, utf8) << std::hex << static_cast<std::uint32_t>(code);
  }
}

TEST(CodePage, EveryCodePageByteSurvivesTheTripThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) {
    if (c != 0x98) all += static_cast<char>(c);  // 0x98 is unassigned in Windows-1251
  }
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(WideToAnsi(Utf8ToWide(AnsiToUtf8(all))), all);
}

}  // namespace
}  // namespace vcl
