#include "table/register_fit.h"

#include <stdexcept>

#include "runtime/int128.h"

namespace table {
namespace {

// Products of two ratios' terms, each below 2^60.
using Wide = vcl::Int128;

// Both families as one: the real rate for a register value is numerator / (perStep * m), where m
// is UBRR + 1 (classic) or BAUD (modern) and m runs over [mMin, mMax].
struct Steps {
  std::int64_t numerator;  // clock * 64 (modern) or the clock (classic), in hertz * divider
  std::int64_t perStep;    // divider * samples * rate, below 2^43
  std::int64_t mMin;
  std::int64_t mMax;
  std::int32_t offset;  // m - value
};

Steps StepsOf(Family family, Clock clock, bool doubleSpeed, std::int32_t rate) {
  if (clock.hertz < 1 || clock.divider < 1 || clock.divider > kMaxDivider || rate < 1) {
    throw std::invalid_argument("register fit: clock, divider or rate out of range");
  }
  const std::int64_t perStep = std::int64_t{clock.divider} * (doubleSpeed ? kDoubleSamples : kNormalSamples) * rate;
  if (family == Family::Modern)
    return Steps{std::int64_t{clock.hertz} * 64, perStep, kBaudRegisterMin, kBaudRegisterMax, 0};
  return Steps{clock.hertz, perStep, 1, std::int64_t{kUbrrRegisterMax} + 1, 1};
}

Fit FitOf(const Steps& steps, std::int64_t m) {
  return Fit{static_cast<std::int32_t>(m - steps.offset), Ratio{steps.numerator, steps.perStep * m}};
}

}  // namespace

std::optional<Fit> LeastError(Family family, Clock clock, bool doubleSpeed, std::int32_t rate) {
  const Steps steps = StepsOf(family, clock, doubleSpeed, rate);
  // The exact m is numerator / perStep; below mMin the rate is out of reach.
  const std::int64_t below = steps.numerator / steps.perStep;  // its rate is at or above the wanted one
  if (below < steps.mMin) return std::nullopt;
  if (below >= steps.mMax) return FitOf(steps, steps.mMax);
  // The error falls as m grows, so the best is one of the two values around the exact one; on
  // equal errors the lower, which is also what truncation and rounding give.
  const Fit low = FitOf(steps, below);
  const Fit high = FitOf(steps, below + 1);
  return CompareError(low.ratio, high.ratio) <= 0 ? low : high;
}

std::optional<Fit> RoundedBaud(Clock clock, bool doubleSpeed, std::int32_t rate) {
  const Steps steps = StepsOf(Family::Modern, clock, doubleSpeed, rate);
  if (steps.numerator < steps.mMin * steps.perStep) return std::nullopt;
  const std::int64_t rounded = (2 * steps.numerator + steps.perStep) / (2 * steps.perStep);
  return FitOf(steps, rounded < steps.mMax ? rounded : steps.mMax);
}

Ratio RatioOf(Family family, Clock clock, bool doubleSpeed, std::int32_t rate, std::int32_t value) {
  const Steps steps = StepsOf(family, clock, doubleSpeed, rate);
  const std::int64_t m = std::int64_t{value} + steps.offset;
  if (m < steps.mMin || m > steps.mMax) throw std::invalid_argument("register fit: value outside the register");
  return FitOf(steps, m).ratio;
}

std::weak_ordering CompareError(const Ratio& a, const Ratio& b) {
  // |a.n - a.d| / a.d against |b.n - b.d| / b.d, crosswise.
  const std::int64_t aDifference =
      a.numerator > a.denominator ? a.numerator - a.denominator : a.denominator - a.numerator;
  const std::int64_t bDifference =
      b.numerator > b.denominator ? b.numerator - b.denominator : b.denominator - b.numerator;
  return static_cast<Wide>(aDifference) * b.denominator <=> static_cast<Wide>(bDifference) * a.denominator;
}

calc::Extended ErrorPercent(const Ratio& ratio) {
  // For every fit |numerator - denominator| stays below the numerator (2^33), so the product by 100
  // is exact and only the division rounds.
  return static_cast<calc::Extended>(ratio.numerator - ratio.denominator) * 100 /
         static_cast<calc::Extended>(ratio.denominator);
}

calc::Extended RealRate(const Ratio& ratio, std::int32_t rate) {
  // rate * numerator is below 2^64, exact in the 64-bit significand.
  return static_cast<calc::Extended>(rate) * static_cast<calc::Extended>(ratio.numerator) /
         static_cast<calc::Extended>(ratio.denominator);
}

}  // namespace table
