/*
 * Checks how the runtime library reads integer texts and holds its decimal separator. Read turns
 * the library's success flag and output argument into an optional, so that a fixed table and a
 * generated set of texts can be compared by plain equality. The generated set also goes through
 * calc::ParseInteger, which must give the same answers.
 */
#include "runtime/sysutils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/uart_math.h"

namespace {

std::optional<std::int32_t> Read(std::string_view text) {
  // A marker value, so that a write to the output during a failed read is noticed.
  std::int32_t value = 12345;
  if (!vcl::TryStrToInt(text, value)) {
    EXPECT_EQ(value, 12345) << "a failed read must leave the output alone: '" << text << "'";
    return std::nullopt;
  }
  return value;
}

TEST(TryStrToInt, FollowsTheIntegerTextRule) {
  // Hexadecimal digits are read as a 32-bit pattern, so $FFFFFFFF is -1, while decimal 2147483648
  // is out of range.
  const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
      {"0", 0},
      {"  -7", -7},
      {"+19200", 19200},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"000000000000019200", 19200},
      {"$4b00", 19200},
      {"x4B00", 19200},
      {"0X4b00", 19200},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"-$80000000", -2147483647 - 1},
      {"$000000001", 1},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"19200 ", std::nullopt},
      {"1.5", std::nullopt},
      {"\t1", std::nullopt},
      {"- 5", std::nullopt},
      {"$-5", std::nullopt},
      {"00x5", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Read(text), value) << "'" << text << "'";
}

// The library and the program's arithmetic keep the same rule in two places (the library may not
// depend on the program): every short text over the characters that matter reads alike in both.
TEST(TryStrToInt, AgreesWithTheCalculationsRuleOnEveryShortText) {
  const std::string alphabet = " +-$xX0189aFg.";
  std::vector<std::string> texts = {"", "4294967295", "$7FFFFFFF", "-0x80000000", "99999999999"};
  std::vector<std::string> level = {""};
  // Each level appends the 14 characters to the previous one: 14 + 196 + 2744 + 38416 = 41370
  // texts.
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> next;
    for (const std::string& prefix : level) {
      for (char c : alphabet) next.push_back(prefix + c);
    }
    texts.insert(texts.end(), next.begin(), next.end());
    level = std::move(next);
  }
  for (const std::string& text : texts) {
    ASSERT_EQ(Read(text), calc::ParseInteger(text)) << "'" << text << "'";
  }
}

TEST(DecimalSeparator, IsAPointUntilTheProgramSetsAnother) {
  EXPECT_EQ(vcl::DecimalSeparator(), '.');
  vcl::SetDecimalSeparator(',');
  EXPECT_EQ(vcl::DecimalSeparator(), ',');
  // Put back because the setting outlives this test, and the first check above expects a point.
  vcl::SetDecimalSeparator('.');
}

}  // namespace
