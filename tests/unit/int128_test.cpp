/*
 * Checks the software 128-bit integer in two ways. Where the compiler has its own __int128, the
 * operators run over every ordered pair from a list of 64-bit values, with the first one scaled by
 * z, and both results are compared word by word. A second test, built on every target, checks
 * exact products, quotients and remainders against values known by hand.
 */
#include "runtime/int128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using vcl::SoftInt128;

#ifdef __SIZEOF_INT128__
__extension__ typedef __int128 Native;

// Bit for bit the same value.
bool Same(SoftInt128 soft, Native native) {
  // Both halves are compared, so a wrong carry or sign extension shows even when the other word is
  // right.
  return soft.HighWord() == static_cast<std::uint64_t>(native >> 64) &&
         soft.LowWord() == static_cast<std::uint64_t>(native);
}

// Every operation on the values the canvas and the rate table meet (64-bit operands, products up
// to 2^126, either sign) and on the extremes of 64 bits, against the compiler's own __int128.
TEST(SoftInt128, AgreesWithTheBuiltInType) {
  std::vector<std::int64_t> values = {0,
                                      1,
                                      -1,
                                      2,
                                      -2,
                                      7,
                                      -7,
                                      1000,
                                      std::int64_t{1} << 32,
                                      (std::int64_t{1} << 32) - 1,
                                      -(std::int64_t{1} << 32),
                                      (std::int64_t{1} << 50) + 12345,
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min() + 1};
  std::mt19937_64 rng(20261216);
  // The fixed seed makes a failure repeatable. The signed shift by 0 to 39 bits varies the
  // magnitude, so that short and long operands of either sign meet.
  for (int i = 0; i < 40; ++i) values.push_back(static_cast<std::int64_t>(rng()) >> (rng() % 40));

  for (const std::int64_t x : values) {
    for (const std::int64_t y : values) {
      for (const std::int64_t z : {std::int64_t{1}, std::int64_t{-3}, std::int64_t{1} << 40}) {
        // z = 2^40 lifts a past 64 bits: x = 2^50 + 12345 gives more than 2^90, so the high word
        // holds more than copies of the sign.
        const Native a = static_cast<Native>(x) * z;
        const Native b = y;
        const SoftInt128 sa = SoftInt128(x) * SoftInt128(z), sb = SoftInt128(y);
        SCOPED_TRACE(testing::Message() << x << " * " << z << " and " << y);
        EXPECT_TRUE(Same(sa, a));
        EXPECT_TRUE(Same(sa + sb, a + b));
        EXPECT_TRUE(Same(sa - sb, a - b));
        // Wraps as the built-in type's bits do (computed unsigned: a signed overflow is undefined).
        __extension__ typedef unsigned __int128 Unsigned;
        EXPECT_TRUE(Same(sa * sb, static_cast<Native>(static_cast<Unsigned>(a) * static_cast<Unsigned>(b))));
        EXPECT_TRUE(Same(-sa, -a));
        EXPECT_EQ(sa < sb, a < b);
        EXPECT_EQ(sa == sb, a == b);
        EXPECT_EQ(sa >= sb, a >= b);
        if (b != 0) {
          EXPECT_TRUE(Same(sa / sb, a / b));
          EXPECT_TRUE(Same(sa % sb, a % b));
        }
        // Swapping the operands makes the wide value the divisor, where the quotient is often 0
        // and the remainder is then the whole dividend.
        if (a != 0) {
          EXPECT_TRUE(Same(sb / sa, b / a));
          EXPECT_TRUE(Same(sb % sa, b % a));
        }
        SoftInt128 up = sa, down = sa;
        EXPECT_TRUE(Same(++up, a + 1));
        EXPECT_TRUE(Same(--down, a - 1));
        EXPECT_EQ(static_cast<std::int64_t>(sa), static_cast<std::int64_t>(a));
      }
    }
  }
}
#endif

// Exact where double is not: products past 2^53 compared and divided without loss, on every target.
TEST(SoftInt128, KeepsProductsOfLargeValuesExact) {
  const std::int64_t big = (std::int64_t{1} << 50) + 1;
  const SoftInt128 square = SoftInt128(big) * SoftInt128(big);  // 2^100 + 2^51 + 1
  EXPECT_GT(square, SoftInt128(big) * SoftInt128(big - 1));
  // A double near 2^100 moves in steps of 2^48 and would drop the final + 1, on which these exact
  // remainders depend.
  EXPECT_EQ(static_cast<std::int64_t>(square / SoftInt128(big)), big);
  EXPECT_EQ(static_cast<std::int64_t>(square % SoftInt128(big)), 0);
  EXPECT_EQ(static_cast<std::int64_t>((square + SoftInt128(5)) % SoftInt128(big)), 5);
  EXPECT_EQ(static_cast<std::int64_t>(-square / SoftInt128(-big)), big);
  EXPECT_EQ(static_cast<std::int64_t>(SoftInt128(-7) / SoftInt128(2)), -3);  // towards zero
  // The remainder takes the sign of the dividend: -7 - (-3 * 2) = -1.
  EXPECT_EQ(static_cast<std::int64_t>(SoftInt128(-7) % SoftInt128(2)), -1);
  EXPECT_LT(-square, SoftInt128(0));
}

}  // namespace
