// A signed 128-bit integer for exact products of 64-bit values. Compilers for 64-bit targets have
// __int128; 32-bit ones (MinGW for x86) have not, and take the two-word SoftInt128 instead, which
// wraps and truncates exactly as the built-in type does.
#pragma once

#include <compare>
#include <cstdint>

namespace vcl {

class SoftInt128 {
 public:
  constexpr SoftInt128() = default;
  // Implicit, as it stands in for a built-in integer.
  constexpr SoftInt128(std::int64_t value)
      : high_(value < 0 ? ~std::uint64_t{0} : 0), low_(static_cast<std::uint64_t>(value)) {}

  // high * 2^64 + low, in two's complement.
  static constexpr SoftInt128 FromWords(std::uint64_t high, std::uint64_t low) {
    SoftInt128 value;
    value.high_ = high;
    value.low_ = low;
    return value;
  }
  constexpr std::uint64_t HighWord() const { return high_; }
  constexpr std::uint64_t LowWord() const { return low_; }

  constexpr explicit operator std::int64_t() const { return static_cast<std::int64_t>(low_); }
  constexpr explicit operator std::uint64_t() const { return low_; }

  friend constexpr SoftInt128 operator+(SoftInt128 a, SoftInt128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return FromWords(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  constexpr SoftInt128 operator-() const { return FromWords(~high_, ~low_) + SoftInt128(1); }
  friend constexpr SoftInt128 operator-(SoftInt128 a, SoftInt128 b) { return a + -b; }

  // The low 128 bits of the product: the same for two's complement and unsigned words.
  friend constexpr SoftInt128 operator*(SoftInt128 a, SoftInt128 b) {
    const SoftInt128 low = MultiplyWords(a.low_, b.low_);
    return FromWords(low.high_ + a.high_ * b.low_ + a.low_ * b.high_, low.low_);
  }

  // Truncated towards zero; the remainder takes the dividend's sign. b must not be 0.
  friend constexpr SoftInt128 operator/(SoftInt128 a, SoftInt128 b) {
    SoftInt128 quotient, remainder;
    DivideSigned(a, b, quotient, remainder);
    return quotient;
  }
  friend constexpr SoftInt128 operator%(SoftInt128 a, SoftInt128 b) {
    SoftInt128 quotient, remainder;
    DivideSigned(a, b, quotient, remainder);
    return remainder;
  }

  constexpr SoftInt128& operator++() { return *this = *this + SoftInt128(1); }
  constexpr SoftInt128& operator--() { return *this = *this - SoftInt128(1); }

  friend constexpr bool operator==(SoftInt128 a, SoftInt128 b) = default;
  friend constexpr std::strong_ordering operator<=>(SoftInt128 a, SoftInt128 b) {
    const auto ah = static_cast<std::int64_t>(a.high_), bh = static_cast<std::int64_t>(b.high_);
    if (ah != bh) return ah <=> bh;
    return a.low_ <=> b.low_;
  }

 private:
  // The full 128-bit product of two unsigned words, from four 32-bit halves.
  static constexpr SoftInt128 MultiplyWords(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return FromWords(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu));
  }

  constexpr bool Negative() const { return static_cast<std::int64_t>(high_) < 0; }

  // Unsigned long division, one bit at a time.
  static constexpr void DivideUnsigned(SoftInt128 a, SoftInt128 b, SoftInt128& quotient, SoftInt128& remainder) {
    quotient = {};
    remainder = {};
    for (int bit = 127; bit >= 0; --bit) {
      const std::uint64_t next = bit >= 64 ? (a.high_ >> (bit - 64)) & 1 : (a.low_ >> bit) & 1;
      remainder = FromWords((remainder.high_ << 1) | (remainder.low_ >> 63), (remainder.low_ << 1) | next);
      const bool fits = remainder.high_ != b.high_ ? remainder.high_ > b.high_ : remainder.low_ >= b.low_;
      if (fits) {
        remainder = remainder - b;
        if (bit >= 64) {
          quotient.high_ |= std::uint64_t{1} << (bit - 64);
        } else {
          quotient.low_ |= std::uint64_t{1} << bit;
        }
      }
    }
  }

  static constexpr void DivideSigned(SoftInt128 a, SoftInt128 b, SoftInt128& quotient, SoftInt128& remainder) {
    DivideUnsigned(a.Negative() ? -a : a, b.Negative() ? -b : b, quotient, remainder);
    if (a.Negative() != b.Negative()) quotient = -quotient;
    if (a.Negative()) remainder = -remainder;
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#ifdef __SIZEOF_INT128__
__extension__ typedef __int128 Int128;
#else
using Int128 = SoftInt128;
#endif

}  // namespace vcl
