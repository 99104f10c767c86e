// The register value nearest a rate on both AVR families, against figures worked by hand and the
// worked examples of Microchip's own getting-started code for the modern parts, at the ends of
// each register's range.
#include "table/register_fit.h"

#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "calc/uart_math.h"
#include "table/receiver_margin.h"

namespace {

using table::Clock;
using table::Family;
using table::Fit;
using table::Ratio;
using table::Verdict;

constexpr bool kNormal = false;
constexpr bool kDouble = true;
constexpr std::int32_t kOutOfReach = -1;

// --- Modern parts ------------------------------------------------------------------------------
// BAUD* = 64 * clock / (samples * rate); rounded is BAUD* to the nearest, the least error one of
// its two neighbours; real rate = 64 * clock / (samples * BAUD); error = real / rate - 1.
// Limits for 8 bits: 2.0 % normal, 1.5 % double; ok up to half of it.

struct ModernCase {
  const char* note;
  Clock clock;
  bool doubleSpeed;
  std::int32_t rate;
  std::int32_t rounded;  // kOutOfReach: both are
  std::int32_t best;
  const char* bestRate;
  const char* bestError;
  Verdict verdict;
};

void PrintTo(const ModernCase& c, std::ostream* os) { *os << c.note; }

class ModernFitTest : public testing::TestWithParam<ModernCase> {};

TEST_P(ModernFitTest, RoundedAndLeastErrorBaud) {
  const ModernCase& c = GetParam();
  const std::optional<Fit> rounded = table::RoundedBaud(c.clock, c.doubleSpeed, c.rate);
  const std::optional<Fit> best = table::LeastError(Family::Modern, c.clock, c.doubleSpeed, c.rate);
  if (c.rounded == kOutOfReach) {
    EXPECT_FALSE(rounded.has_value());
    EXPECT_FALSE(best.has_value());
    return;
  }
  ASSERT_TRUE(rounded.has_value());
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(rounded->value, c.rounded);
  EXPECT_EQ(best->value, c.best);
  EXPECT_EQ(calc::FormatFixed(table::RealRate(best->ratio, c.rate), 1), c.bestRate);
  EXPECT_EQ(calc::FormatFixed(table::ErrorPercent(best->ratio), 2), c.bestError);
  EXPECT_EQ(table::Judge(best->ratio, table::LimitTenths(c.doubleSpeed, 8)), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, ModernFitTest,
    testing::Values(
        // TB3216 (ATmega4809): F_CPU 3333333 and 9600 baud; 1388.89 rounds to 1389.
        ModernCase{"TB3216 9600", {3333333}, kNormal, 9600, 1389, 1389, "9599.2", "-0.01", Verdict::Ok},
        // AVR64DD32 getting started: 4 MHz and 115200 baud; 138.89 rounds to 139.
        ModernCase{"AVR64DD32 115200", {4000000}, kNormal, 115200, 139, 139, "115107.9", "-0.08", Verdict::Ok},
        // The default clock of tinyAVR 0/1 and megaAVR 0: 115.74 and 231.48.
        ModernCase{"3333333 normal", {3333333}, kNormal, 115200, 116, 116, "114942.5", "-0.22", Verdict::Ok},
        ModernCase{"3333333 double", {3333333}, kDouble, 115200, 231, 231, "115440.1", "0.21", Verdict::Ok},
        // The same from the oscillator and the prescaler, 20 MHz / 6, exactly.
        ModernCase{"20M/6", {20000000, 6}, kNormal, 115200, 116, 116, "114942.5", "-0.22", Verdict::Ok},
        // 315.4997 rounds to 315 (+0.1586 %), but 316 is nearer (-0.1583 %).
        ModernCase{"rounding differs", {3333333}, kNormal, 42261, 315, 316, "42194.1", "-0.16", Verdict::Ok},
        // 8320 / 129 = 64.496 lies where 64 and 65 are equally far (1/129 each): the lower.
        ModernCase{"equal errors", {2080}, kNormal, 129, 64, 64, "130.0", "0.78", Verdict::Ok},
        // BAUD 64 exactly: the fastest rate, clock / samples.
        ModernCase{"BAUD 64", {16000000}, kNormal, 1000000, 64, 64, "1000000.0", "0.00", Verdict::Ok},
        ModernCase{"BAUD 64 double", {3333333}, kDouble, 416666, 64, 64, "416666.6", "0.00", Verdict::Ok},
        // One baud faster and BAUD* falls below 64: out of reach, though 64 would be within 0.01 %.
        ModernCase{"just out of reach", {16000000}, kNormal, 1000001, kOutOfReach, 0, "", "", Verdict::None},
        ModernCase{"just out of reach double", {3333333}, kDouble, 416667, kOutOfReach, 0, "", "", Verdict::None},
        ModernCase{"far out of reach", {3333333}, kDouble, 500000, kOutOfReach, 0, "", "", Verdict::None},
        // BAUD 65535 exactly, then beyond it: the register stops there.
        ModernCase{"BAUD 65535", {13107000}, kNormal, 800, 65535, 65535, "800.0", "0.00", Verdict::Ok},
        ModernCase{"65535.5", {131071}, kNormal, 8, 65535, 65535, "8.0", "0.00", Verdict::Ok},
        ModernCase{"65573.8", {20000000}, kNormal, 1220, 65535, 65535, "1220.7", "0.06", Verdict::Ok},
        ModernCase{"too slow", {20000000}, kNormal, 300, 65535, 65535, "1220.7", "306.91", Verdict::Bad}));

// --- Classic parts -------------------------------------------------------------------------------
// The rate table's tests work the classic register through in full; these only pin the clock's
// divider and the ends of the range on the shared code.

TEST(ClassicFitTest, UbrrWithinZeroTo4095) {
  struct Case {
    Clock clock;
    bool doubleSpeed;
    std::int32_t rate;
    std::int32_t ubrr;  // kOutOfReach: none
  };
  const Case cases[] = {
      {{16000000}, kNormal, 115200, 8},  // q 7.68: 8 (-3.55 %) beats 7 (+8.51 %)
      {{1600}, kNormal, 100, 0},         // UBRR 0 exactly
      {{1599}, kNormal, 100, kOutOfReach},
      {{65544000}, kNormal, 1000, 4095},  // q 4095.5: 4096 would be nearer
      {{1000000, 8}, kNormal, 9600, kOutOfReach},
      {{1000000, 8}, kDouble, 9600, 1},  // 125000 Hz: q 0.63
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clock.hertz << "/" << c.clock.divider << " Hz at " << c.rate);
    const std::optional<Fit> fit = table::LeastError(Family::Classic, c.clock, c.doubleSpeed, c.rate);
    if (c.ubrr == kOutOfReach) {
      EXPECT_FALSE(fit.has_value());
    } else {
      ASSERT_TRUE(fit.has_value());
      EXPECT_EQ(fit->value, c.ubrr);
    }
  }
}

TEST(RatioTest, ErrorsCompareBySizeWhicheverTheSide) {
  // +1 % against -1 %, +50 % against -50 %: equal; -0.99 % is smaller than +1 %.
  EXPECT_EQ(table::CompareError(Ratio{101, 100}, Ratio{99, 100}), std::weak_ordering::equivalent);
  EXPECT_EQ(table::CompareError(Ratio{3, 2}, Ratio{1, 2}), std::weak_ordering::equivalent);
  EXPECT_EQ(table::CompareError(Ratio{100, 101}, Ratio{101, 100}), std::weak_ordering::less);
  EXPECT_EQ(table::CompareError(Ratio{101, 100}, Ratio{100, 101}), std::weak_ordering::greater);
  // Terms near the largest a fit gives (2^59), whose cross products (3 * 2^97 and 3 * 2^98) wrap to
  // 0 in 64 bits: an error of 2^-19 against one of 2^-18.
  const std::int64_t big = std::int64_t{1} << 59;
  const std::int64_t threeQuarters = std::int64_t{3} << 57;
  EXPECT_EQ(table::CompareError(Ratio{big + (std::int64_t{1} << 40), big},
                                Ratio{threeQuarters + (std::int64_t{3} << 39), threeQuarters}),
            std::weak_ordering::less);
}

TEST(RatioTest, RegisterValuesOutsideTheRangeAreRefused) {
  EXPECT_THROW(table::RatioOf(Family::Modern, {16000000}, kNormal, 9600, 63), std::invalid_argument);
  EXPECT_THROW(table::RatioOf(Family::Classic, {16000000}, kNormal, 9600, 4096), std::invalid_argument);
  EXPECT_THROW(table::LeastError(Family::Modern, {16000000, 0}, kNormal, 9600), std::invalid_argument);
  EXPECT_EQ(table::RatioOf(Family::Classic, {16000000}, kNormal, 9600, 103).denominator, 16 * 9600 * 104);
}

}  // namespace
