#include "calc/uart_math.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/sysutils.h"

namespace calc {
namespace {

constexpr int kSignificantDigits = 18;
constexpr char kPlusMinusCp1251 = '\xB1';

// A finite, non-zero magnitude as 18 significant digits: magnitude ~ d1.d2...d18 * 10^exponent.
struct Decimal18 {
  char digits[kSignificantDigits];
  long exponent;
};

Decimal18 ToDecimal18(Extended magnitude) {
  // glibc converts long double exactly, so "%.17Le" is the correctly rounded 18-digit decimal
  // (ties to even). Only the digits and the exponent are read: the point is the locale's.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
  Decimal18 decimal{};
  int count = 0;
  const char* p = buffer;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && count < kSignificantDigits) decimal.digits[count++] = *p;
  }
  decimal.exponent = *p == 'e' ? std::strtol(p + 1, nullptr, 10) : 0;
  return decimal;
}

// Adds one to a string of decimal digits ("" counts as 0).
void IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// round(|value| * 10^decimals) as decimal digits, "" when it is 0.
std::string ScaledMagnitudeDigits(Extended value, int decimals) {
  std::string scaled;
  if (value == 0) return scaled;
  const Decimal18 decimal = ToDecimal18(std::fabs(value));
  // |value| = digits * 10^shift after scaling by 10^decimals.
  const long shift = decimal.exponent - (kSignificantDigits - 1) + decimals;
  if (shift >= 0) {
    scaled.assign(decimal.digits, kSignificantDigits);
    scaled.append(static_cast<std::size_t>(shift), '0');
  } else if (shift >= -kSignificantDigits) {
    const auto keep = static_cast<std::size_t>(kSignificantDigits + shift);
    scaled.assign(decimal.digits, keep);
    // Half away from zero: the first dropped digit alone decides.
    if (decimal.digits[keep] >= '5') IncrementDigits(scaled);
  }
  // Otherwise the value lies below a tenth of the last decimal's unit: it rounds to zero.
  const auto firstNonZero = scaled.find_first_not_of('0');
  scaled.erase(0, firstNonZero == std::string::npos ? scaled.size() : firstNonZero);
  return scaled;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  // The run time's integer rule, the same that the numeric boxes read their texts with.
  std::int32_t value = 0;
  if (!vcl::TryStrToInt(text, value)) return std::nullopt;
  return value;
}

std::string FormatFixed(Extended value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (decimals < 0) decimals = 0;

  std::string digits = ScaledMagnitudeDigits(value, decimals);
  const bool roundsToZero = digits.empty();
  const auto width = static_cast<std::size_t>(decimals) + 1;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');

  std::string text;
  if (value < 0 && !roundsToZero) text += '-';
  const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
  text.append(digits, 0, integerDigits);
  if (decimals > 0) {
    text += '.';
    text.append(digits, integerDigits);
  }
  return text;
}

double ClockHz(std::int32_t foscValue, bool ckdiv8) {
  const double fosc = foscValue;
  return ckdiv8 ? fosc / 8 : fosc;
}

std::int32_t SamplesPerBit(int modeIndex) { return modeIndex == 0 ? 16 : 8; }

Result<UbrrResult> ComputeUbrr(double clockHz, std::int32_t samplesPerBit, std::string_view rateText) {
  const std::optional<std::int32_t> rate = ParseInteger(rateText);
  if (!rate) return Failure::RateNotInteger;
  if (*rate == 0) return clockHz == 0 ? Failure::ZeroByZero : Failure::RateZero;

  Extended q = static_cast<Extended>(clockHz) / static_cast<Extended>(*rate);
  q = q / static_cast<Extended>(samplesPerBit);
  q = q - 1;
  // Truncated, not rounded: 16 MHz and 115200 give 7.68 and UBRR 7.
  return UbrrResult{static_cast<std::int32_t>(q), q};
}

Result<RateResult> ComputeResult(double clockHz, std::int32_t samplesPerBit, std::int32_t ubrr,
                                 std::string_view rateText) {
  // Exact in 64 bits for every int32 UBRR, including the ones typed outside the box's range.
  const std::int64_t divisor = (std::int64_t{ubrr} + 1) * samplesPerBit;
  if (divisor == 0) return Failure::DivisorZero;
  const Extended realRate = static_cast<Extended>(clockHz) / static_cast<Extended>(divisor);

  const std::optional<std::int32_t> rate = ParseInteger(rateText);
  if (!rate) return Failure::RateNotInteger;
  const Extended scaledDifference = (realRate - static_cast<Extended>(*rate)) * 100;
  if (*rate == 0) return scaledDifference == 0 ? Failure::ZeroByZero : Failure::RateZero;
  const Extended deviation = std::fabs(scaledDifference / static_cast<Extended>(*rate));

  std::string text = FormatFixed(realRate, 1);
  text += kPlusMinusCp1251;
  text += FormatFixed(deviation, 2);
  text += '%';
  return RateResult{realRate, deviation, std::move(text)};
}

}  // namespace calc
