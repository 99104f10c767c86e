// The register value that brings a UART nearest a wanted rate, on both AVR families, and the exact
// error it leaves. Everything is compared on integers, so that a choice between two values never
// hangs on the last bit of a floating-point error.
//
// Classic parts (UBRR, 12 bits): real rate = clock / (samples * (UBRR + 1)), UBRR 0..4095.
// Modern parts (tinyAVR 0/1/2, megaAVR 0, AVR Dx and Ex; BAUD, 16 bits with six fractional
// bits): real rate = 64 * clock / (samples * BAUD), BAUD 64..65535.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "calc/uart_math.h"

namespace table {

enum class Family { Classic, Modern };

inline constexpr std::int32_t kUbrrRegisterMax = 4095;
inline constexpr std::int32_t kBaudRegisterMin = 64;
inline constexpr std::int32_t kBaudRegisterMax = 65535;

inline constexpr int kNormalSamples = 16;
inline constexpr int kDoubleSamples = 8;

// The clock the UART runs from: whole hertz divided by a prescaler (CKDIV8's 8, or the main clock
// prescaler of a modern part, as in 20 MHz / 6).
inline constexpr std::int32_t kMaxDivider = 256;
struct Clock {
  std::int32_t hertz = 0;    // 1..100000000
  std::int32_t divider = 1;  // 1..kMaxDivider
};

// The real rate over the wanted rate, exactly: numerator / denominator, both positive. The error
// is numerator / denominator - 1.
struct Ratio {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

// One register value (UBRR or BAUD) and what it gives.
struct Fit {
  std::int32_t value = 0;
  Ratio ratio;
};

// The value within the family's range whose rate lies nearest the wanted one in relative terms (on
// equal errors the lower value), or nothing when the rate is faster than the fastest value gives.
// A rate too slow for the register takes the slowest value. `rate` is at least 1.
std::optional<Fit> LeastError(Family family, Clock clock, bool doubleSpeed, std::int32_t rate);

// The modern value the datasheets' formula gives, 64 * clock / (samples * rate) rounded to the
// nearest (halves up) and held to 65535; nothing when it would be below 64.
std::optional<Fit> RoundedBaud(Clock clock, bool doubleSpeed, std::int32_t rate);

// The ratio that `value` gives; the value must lie within the family's range.
Ratio RatioOf(Family family, Clock clock, bool doubleSpeed, std::int32_t rate, std::int32_t value);

// Orders two ratios by the size of their errors, |a - 1| against |b - 1|.
std::weak_ordering CompareError(const Ratio& a, const Ratio& b);

// The signed error in percent and the real rate, each rounded once from the exact ratio.
calc::Extended ErrorPercent(const Ratio& ratio);
calc::Extended RealRate(const Ratio& ratio, std::int32_t rate);

}  // namespace table
