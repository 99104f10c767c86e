/*
 * Scales one integer by the ratio of two others, working on magnitudes and putting the sign back
 * at the end.
 */
#include "winapi/arithmetic.h"

#include <cstdint>
#include <limits>

namespace winapi {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{number} * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  // Magnitudes in unsigned 64 bits: |INT_MIN × INT_MIN| = 2^62 fits.
  const std::uint64_t p = product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  const std::uint64_t d = denominator < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator))
                                          : static_cast<std::uint64_t>(denominator);
  // Adding half the divisor before dividing rounds to nearest: 7 × 1 / 2 gives (7 + 1) / 2 = 4,
  // and -7 gives -4.
  const std::uint64_t q = (p + d / 2) / d;
  if (q > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
  const auto magnitude = static_cast<int>(q);
  return negative ? -magnitude : magnitude;
}

}  // namespace winapi
