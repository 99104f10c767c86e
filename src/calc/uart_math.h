// The AVR UART baud-rate arithmetic: UBRR from a wanted rate, and the real rate and its deviation
// from a UBRR. Pure code with no GUI, so that every figure the program shows can be tested alone.
//
// real rate = clock / (samples per bit * (UBRR + 1)). Intermediate values are x87 extended
// precision and every operation runs in the order the result depends on, so the last digit shown
// is the same on every build.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace calc {

// The arithmetic and the 18-digit formatting rely on the x87 80-bit format (64-bit significand).
// A port to an architecture without it must fail here rather than show different digits.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 80-bit extended type");

using Extended = long double;

// Why a calculation produced nothing. The program shows nothing for any of them; they are kept
// apart so that tests can tell which division failed.
enum class Failure {
  RateNotInteger,  // the rate text is no integer
  RateZero,        // a non-zero value divided by a rate of 0
  ZeroByZero,      // zero divided by a rate of 0 (the clock or the real rate is 0)
  DivisorZero,     // (UBRR + 1) * samples per bit is 0, that is UBRR = -1
};

// A value or the failure that prevented it.
template <typename T>
class Result {
 public:
  // Implicit, so that a function returns its value or its failure as it is.
  Result(T value) : state_(std::move(value)) {}
  Result(Failure failure) : state_(failure) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  const T& value() const { return std::get<0>(state_); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }
  Failure error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// The integer text rule shared by the rate text and the numeric boxes: optional spaces (only ' '),
// optional '+' or '-', then decimal digits within the int32 range, or after "$", "x", "X", "0x" or
// "0X" up to 32 bits of hexadecimal read as two's complement ($FFFFFFFF is -1) and negated, with
// wrap-around, by a leading '-'. Nothing may follow the digits.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// `value` with exactly `decimals` digits after a '.' (none and no '.' for 0 decimals): the
// magnitude is first rounded to 18 significant digits (to nearest, ties to even), that decimal is
// then rounded half away from zero. No group separators; "0" before the point below 1; a '-' only
// when the rounded magnitude is not zero. Not-a-number gives "NAN", infinities "INF" and "-INF".
std::string FormatFixed(Extended value, int decimals);

// The clock in hertz: the oscillator value, divided by 8 when CKDIV8 is ticked. Always exact.
double ClockHz(std::int32_t foscValue, bool ckdiv8);

// 16 samples per bit in normal speed (mode item 0), 8 in double speed (any other item).
std::int32_t SamplesPerBit(int modeIndex);

struct UbrrResult {
  std::int32_t ubrr;  // q truncated toward zero; not clamped to any range
  Extended q;         // clock / rate / samples - 1
};

// UBRR for the wanted rate in `rateText`. `clockHz` is what ClockHz gives and `samplesPerBit` what
// SamplesPerBit gives; within those the truncated value always fits an int32.
Result<UbrrResult> ComputeUbrr(double clockHz, std::int32_t samplesPerBit, std::string_view rateText);

struct RateResult {
  Extended realRate;   // clock / ((UBRR + 1) * samples)
  Extended deviation;  // |(real - rate) * 100 / rate|, in percent
  std::string text;    // "<real, 1 decimal>±<deviation, 2 decimals>%" in Windows-1251 (± is 0xB1)
};

// The real rate for `ubrr` (any int32, as typed) and its deviation from the rate in `rateText`.
// Failures in the order they arise: DivisorZero before anything about the rate.
Result<RateResult> ComputeResult(double clockHz, std::int32_t samplesPerBit, std::int32_t ubrr,
                                 std::string_view rateText);

}  // namespace calc
