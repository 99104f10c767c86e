// MulDiv: a 64-bit product, rounded to the nearest integer with halves away from zero, and -1 for
// a zero denominator or a result past 32 bits.
#include <gtest/gtest.h>

#include <climits>

#include "winapi/arithmetic.h"

namespace winapi {
namespace {

TEST(MulDiv, RoundsToNearestWithHalvesAwayFromZero) {
  struct Case {
    int number, numerator, denominator, result;
  };
  const Case cases[] = {
      {10, 20, 3, 67},
      {10, 20, -3, -67},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {1, -1, 2, -1},
      {-1, -1, 2, 1},
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, -2, 3},
      {7, 1, 4, 2},
      {-7, 1, 4, -2},
      {0, 123, 7, 0},
      {128, 55, 255, 28},
      // The product needs 64 bits; the quotient fits again.
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 2, 4, INT_MIN / 2},
      {65536, 65536, 65536, 65536},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(MulDiv, GivesMinusOneForAZeroDenominatorOrAnOverflow) {
  EXPECT_EQ(MulDiv(5, 7, 0), -1);
  EXPECT_EQ(MulDiv(0, 0, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
  EXPECT_EQ(MulDiv(INT_MIN, 2, 1), -1);
  EXPECT_EQ(MulDiv(INT_MIN, 1, 1), -1);  // |INT_MIN| does not fit either
  EXPECT_EQ(MulDiv(INT_MIN, -1, 1), -1);
}

// The blend of the hint window weighs bytes by x/255; there MulDiv is (a * b + 127) div 255.
TEST(MulDiv, ByteWeightsAreTheRoundedQuotientOf255) {
  for (int a = 0; a <= 255; ++a) {
    for (int b = 0; b <= 255; ++b) {
      ASSERT_EQ(MulDiv(a, b, 255), (a * b + 127) / 255) << a << " * " << b;
    }
  }
}

}  // namespace
}  // namespace winapi
