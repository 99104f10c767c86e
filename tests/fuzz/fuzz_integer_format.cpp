// Integer texts come straight from the user's typing and pasting; formatted numbers go straight to
// the screen. Any text must parse without harm, and any finite value must format to plain digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/uart_math.h"

namespace {

void Check(bool invariant) {
  if (!invariant) __builtin_trap();
}

void CheckParse(std::string_view text) {
  const std::optional<std::int32_t> value = calc::ParseInteger(text);
  if (!value) return;
  // Whatever was accepted, its plain decimal form must read back as the same value.
  Check(calc::ParseInteger(std::to_string(*value)) == value);
}

// A canonical extended value from 10 bytes: a 64-bit significand and a sign/exponent word.
// Building it with ldexp avoids the x87's invalid encodings (unnormals, pseudo-denormals).
bool ExtendedFromBytes(const std::uint8_t* data, std::size_t size, long double& value) {
  if (size < 10) return false;
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, data, sizeof significand);
  std::memcpy(&signAndExponent, data + 8, sizeof signAndExponent);
  const int exponent = signAndExponent & 0x7FFF;
  if (exponent == 0x7FFF) return false;  // infinities and NaNs never reach the formatting
  value = std::ldexp(static_cast<long double>(significand), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  if (signAndExponent & 0x8000) value = -value;
  return std::isfinite(value);
}

void CheckFormat(long double value, int decimals) {
  const std::string text = calc::FormatFixed(value, decimals);
  std::size_t pos = 0;
  if (!text.empty() && text[0] == '-') pos = 1;
  const std::size_t point = text.find('.');
  Check(point != std::string::npos && text.find('.', point + 1) == std::string::npos);
  Check(point > pos && text.size() - point - 1 == static_cast<std::size_t>(decimals));
  for (std::size_t i = pos; i < text.size(); ++i) Check(i == point || (text[i] >= '0' && text[i] <= '9'));
  // No superfluous leading zero, and a sign only in front of a non-zero negative result.
  Check(text[pos] != '0' || point == pos + 1);
  if (pos == 1) Check(value < 0 && text.find_first_of("123456789") != std::string::npos);
  // Where the value fits a plain double comfortably, the text is within half a last digit of it.
  if (std::fabs(value) < 1e15L) {
    const long double written = std::strtold(text.c_str(), nullptr);
    const long double halfUnit = (decimals == 1 ? 0.05L : 0.005L) * (1 + 1e-12L);
    Check(std::fabs(written - value) <= halfUnit + std::fabs(value) * 1e-17L);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckParse(std::string_view(reinterpret_cast<const char*>(data), size));
  long double value;
  if (ExtendedFromBytes(data, size, value)) {
    CheckFormat(value, 1);
    CheckFormat(value, 2);
  }
  return 0;
}
