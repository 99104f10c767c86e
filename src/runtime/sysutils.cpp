#include "runtime/sysutils.h"

namespace vcl {

namespace {

char decimalSeparator = '.';

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(std::string_view digits, bool negative, std::int32_t& out) {
  if (digits.empty()) return false;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigitValue(c);
    if (d < 0 || (value >> 28) != 0) return false;  // not a digit, or a 33rd bit
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  // Two's complement in unsigned arithmetic, so that -$80000000 wraps instead of overflowing.
  if (negative) value = 0u - value;
  out = static_cast<std::int32_t>(value);
  return true;
}

bool ParseDecimal(std::string_view digits, bool negative, std::int32_t& out) {
  if (digits.empty()) return false;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > limit) return false;
  }
  out = static_cast<std::int32_t>(negative ? -value : value);
  return true;
}

}  // namespace

bool TryStrToInt(std::string_view text, std::int32_t& out) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::string_view rest = text.substr(pos);
  if (rest.starts_with("0x") || rest.starts_with("0X")) return ParseHex(rest.substr(2), negative, out);
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    return ParseHex(rest.substr(1), negative, out);
  }
  return ParseDecimal(rest, negative, out);
}

char DecimalSeparator() { return decimalSeparator; }

void SetDecimalSeparator(char separator) { decimalSeparator = separator; }

}  // namespace vcl
