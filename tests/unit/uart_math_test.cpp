/*
 * Checks the baud rate arithmetic from the typed text to the displayed one. A clock and a mode
 * give the clock in hertz and the samples per bit; with the rate text these give a UBRR, which is
 * clamped as the window does it and fed back to get the real rate and its deviation. Further
 * tables pin down the failure codes, the integer texts and the rounding used on the way. Most
 * tests take their cases from a table of structs, whose output operators describe a failing case.
 */
#include "calc/uart_math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using calc::Failure;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The tables below are written in UTF-8 for reading; the program's texts are Windows-1251.
std::string ToCp1251(std::string_view utf8) {
  // Converts just the plus-minus sign, two bytes in UTF-8 and one in Windows-1251; the extra step
  // of pos skips the second byte. Other bytes pass unchanged, so an expected text with Cyrillic
  // letters would stay UTF-8 and not match.
  std::string text;
  for (std::size_t pos = 0; pos < utf8.size(); ++pos) {
    if (utf8.substr(pos, 2) == "\u00B1") {
      text += '\xB1';
      ++pos;
    } else {
      text += utf8[pos];
    }
  }
  return text;
}

// The UBRR box clamps what the rate handler writes into it.
std::int32_t ClampToUbrrBox(std::int32_t value) { return value < 1 ? 1 : (value > 1000000 ? 1000000 : value); }

// --- From the wanted rate: UBRR, then the result for the clamped UBRR --------------------------

struct RateCase {
  std::int32_t fosc;
  bool ckdiv8;
  int mode;
  const char* rate;
  double q;  // before truncation, to 2 decimals
  // The value after truncation and clamping, so a q of -0.19 stands beside a UBRR of 1.
  std::int32_t ubrr;
  const char* result;

  friend std::ostream& operator<<(std::ostream& out, const RateCase& c) {
    return out << c.fosc << (c.ckdiv8 ? " /8" : "") << " mode " << c.mode << " rate '" << c.rate << "'";
  }
};

class UbrrFromRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(UbrrFromRateTest, WritesTruncatedClampedUbrrAndItsResult) {
  const RateCase& c = GetParam();
  const double clock = calc::ClockHz(c.fosc, c.ckdiv8);
  const std::int32_t samples = calc::SamplesPerBit(c.mode);

  // The quotient is clock / (samples * rate) - 1: 4000000 / (16 * 19200) is 13.02, which gives a q
  // of 12.02 and a UBRR of 12.
  const auto ubrr = calc::ComputeUbrr(clock, samples, c.rate);
  ASSERT_TRUE(ubrr.has_value()) << static_cast<int>(ubrr.error());
  // Half a unit of the table's second decimal, so a correctly rounded q passes.
  EXPECT_NEAR(static_cast<double>(ubrr->q), c.q, 0.005);
  const std::int32_t shown = ClampToUbrrBox(ubrr->ubrr);
  EXPECT_EQ(shown, c.ubrr);

  // The result must come from the clamped UBRR, not from q. With 4 MHz divided by 8, q is 0.63,
  // truncated to 0 and clamped to 1, so the rate is 500000 / (2 * 16) = 15625.0.
  const auto result = calc::ComputeResult(clock, samples, shown, c.rate);
  ASSERT_TRUE(result.has_value()) << static_cast<int>(result.error());
  EXPECT_EQ(result->text, ToCp1251(c.result));
}

// The rows cover exact hits, truncation and both ends of the clamp. At 100 MHz and rate 1, q is
// 6249999 and the UBRR becomes 1000000, so the real rate is just under 6.25 and shows as 6.2. A
// rate of -19200 is accepted: the deviation is negative, but its text carries no minus sign.
INSTANTIATE_TEST_SUITE_P(
    WorkedResults, UbrrFromRateTest,
    testing::Values(RateCase{4000000, false, 0, "19200", 12.02, 12, "19230.8±0.16%"},
                    RateCase{4000000, false, 1, "19200", 25.04, 25, "19230.8±0.16%"},
                    RateCase{4000000, true, 0, "19200", 0.63, 1, "15625.0±18.62%"},
                    RateCase{4000000, true, 1, "19200", 2.26, 2, "20833.3±8.51%"},
                    RateCase{16000000, false, 0, "115200", 7.68, 7, "125000.0±8.51%"},
                    RateCase{16000000, false, 1, "115200", 16.36, 16, "117647.1±2.12%"},
                    RateCase{16000000, false, 0, "9600", 103.17, 103, "9615.4±0.16%"},
                    RateCase{1843200, false, 0, "9600", 11, 11, "9600.0±0.00%"},
                    RateCase{7372800, false, 0, "115200", 3, 3, "115200.0±0.00%"},
                    RateCase{10000000, false, 0, "19200", 31.55, 31, "19531.3±1.73%"},
                    RateCase{1000000, true, 0, "9600", -0.19, 1, "3906.3±59.31%"},
                    RateCase{4000000, false, 0, "250000", 0, 1, "125000.0±50.00%"},
                    RateCase{11059200, true, 0, "256000", -0.66, 1, "43200.0±83.13%"},
                    RateCase{20292268, false, 0, "230400", 4.50, 4, "253653.4±10.09%"},
                    RateCase{100000000, false, 0, "1", 6249999, 1000000, "6.2±525.00%"},
                    RateCase{196, false, 1, "9", 1.72, 1, "12.3±36.11%"},
                    RateCase{4000000, false, 0, "-19200", -14.02, 1, "125000.0±751.04%"},
                    // Rate texts that read as 19200.
                    RateCase{4000000, false, 0, "   19200", 12.02, 12, "19230.8±0.16%"},
                    RateCase{4000000, false, 0, "$4B00", 12.02, 12, "19230.8±0.16%"},
                    // An empty clock box reads as 1 Hz; 0 and -1 can be typed. -0.03125 shows no sign.
                    RateCase{1, false, 0, "19200", -1.00, 1, "0.0±100.00%"},
                    RateCase{0, false, 0, "19200", -1, 1, "0.0±100.00%"},
                    RateCase{-1, false, 0, "19200", -1.00, 1, "0.0±100.00%"}));

// --- From a UBRR in the box, as typed --------------------------------------------------------

struct UbrrCase {
  std::int32_t fosc;
  bool ckdiv8;
  int mode;
  const char* rate;
  // An input here, passed on without clamping, unlike the expected UBRR in RateCase.
  std::int32_t ubrr;
  const char* result;

  friend std::ostream& operator<<(std::ostream& out, const UbrrCase& c) {
    return out << c.fosc << (c.ckdiv8 ? " /8" : "") << " mode " << c.mode << " rate '" << c.rate << "' ubrr " << c.ubrr;
  }
};

class ResultFromUbrrTest : public testing::TestWithParam<UbrrCase> {};

TEST_P(ResultFromUbrrTest, ShowsRealRateAndDeviation) {
  const UbrrCase& c = GetParam();
  const auto result = calc::ComputeResult(calc::ClockHz(c.fosc, c.ckdiv8), calc::SamplesPerBit(c.mode), c.ubrr, c.rate);
  ASSERT_TRUE(result.has_value()) << static_cast<int>(result.error());
  EXPECT_EQ(result->text, ToCp1251(c.result));
}

// The real rate is clock / ((UBRR + 1) * samples): 16000000 / (9 * 16) = 111111.1 for UBRR 8. A
// product wrapped to 32 bits would be 0 for the largest UBRR and 16 for the smallest, giving a
// division by zero or a rate of 1000000. UBRR -2 makes the divisor -16, so the rate shows a minus
// sign while the deviation does not.
INSTANTIATE_TEST_SUITE_P(WorkedResults, ResultFromUbrrTest,
                         testing::Values(UbrrCase{16000000, false, 0, "115200", 8, "111111.1±3.55%"},
                                         UbrrCase{16000000, false, 0, "115200", 0, "1000000.0±768.06%"},
                                         UbrrCase{16000000, false, 1, "115200", 16, "117647.1±2.12%"},
                                         UbrrCase{4000000, false, 0, "19200", 1000000, "0.2±100.00%"},
                                         // Typed beyond the box's range, not yet clamped.
                                         UbrrCase{4000000, false, 0, "19200", 2000000, "0.1±100.00%"},
                                         // (UBRR + 1) * 16 overflows 32 bits at both ends.
                                         UbrrCase{16000000, false, 0, "115200", kInt32Max, "0.0±100.00%"},
                                         UbrrCase{16000000, false, 0, "115200", kInt32Min, "0.0±100.00%"},
                                         UbrrCase{16000000, false, 0, "115200", -2, "-1000000.0±968.06%"}));

TEST(ComputeResultTest, KeepsTheUnroundedFigures) {
  const auto result = calc::ComputeResult(calc::ClockHz(16000000, false), 16, 7, "115200");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->realRate, 125000.0L);
  // Compared exactly, though 9800 * 100 / 115200, about 8.5069, has no exact binary form. The
  // calculation must therefore multiply before it divides, as here, since another order may round
  // differently.
  EXPECT_EQ(result->deviation, (125000.0L - 115200) * 100 / 115200);
}

TEST(ClockTest, DividesByEightExactlyWithCkdiv8) {
  EXPECT_EQ(calc::ClockHz(4000000, false), 4000000.0);
  // An integer division would lose the .125. Eighths of a 32-bit integer are exact in a double, so
  // plain equality is right here.
  EXPECT_EQ(calc::ClockHz(4000001, true), 500000.125);
  EXPECT_EQ(calc::ClockHz(-1, true), -0.125);
  EXPECT_EQ(calc::ClockHz(kInt32Min, true), -268435456.0);
}

TEST(SamplesPerBitTest, SixteenOnlyForNormalSpeed) {
  EXPECT_EQ(calc::SamplesPerBit(0), 16);
  EXPECT_EQ(calc::SamplesPerBit(1), 8);
  // Mode -1 gives 8 just as mode 1 does, so the choice must be made by comparing with 0.
  EXPECT_EQ(calc::SamplesPerBit(-1), 8);
}

// --- Failures --------------------------------------------------------------------------------

struct FailureCase {
  // In hertz after any division by eight, so it may be fractional or negative, as -0.125 is.
  double clock;
  std::int32_t ubrr;  // used by the result step only
  const char* rate;
  Failure failure;

  friend std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << "clock " << c.clock << " ubrr " << c.ubrr << " rate '" << c.rate << "'";
  }
};

class UbrrFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(UbrrFailureTest, ReportsWhichStepFailed) {
  const FailureCase& c = GetParam();
  const auto ubrr = calc::ComputeUbrr(c.clock, 16, c.rate);
  ASSERT_FALSE(ubrr.has_value());
  EXPECT_EQ(ubrr.error(), c.failure);
}

// A zero rate has two codes: RateZero when the clock is not 0, and ZeroByZero when both are 0. The
// text "-0" reads as 0, so it counts as a zero rate and not as a malformed one. 2147483648 is one
// past the largest 32-bit value and fails as a text.
INSTANTIATE_TEST_SUITE_P(Failures, UbrrFailureTest,
                         testing::Values(FailureCase{4000000, 0, "", Failure::RateNotInteger},
                                         FailureCase{4000000, 0, "abc", Failure::RateNotInteger},
                                         FailureCase{4000000, 0, "19200 ", Failure::RateNotInteger},
                                         FailureCase{4000000, 0, "192.00", Failure::RateNotInteger},
                                         FailureCase{4000000, 0, "2147483648", Failure::RateNotInteger},
                                         FailureCase{4000000, 0, "0", Failure::RateZero},
                                         FailureCase{-0.125, 0, "-0", Failure::RateZero},
                                         FailureCase{0, 0, "0", Failure::ZeroByZero},
                                         FailureCase{0, 0, "$0", Failure::ZeroByZero}));

class ResultFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ResultFailureTest, ReportsWhichStepFailed) {
  const FailureCase& c = GetParam();
  const auto result = calc::ComputeResult(c.clock, 16, c.ubrr, c.rate);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), c.failure);
}

// UBRR -1 makes (UBRR + 1) * 16 zero, which is reported as DivisorZero even when the clock is 0
// too. With UBRR 7 the real rate is 125000, so a zero rate then fails in the deviation step as
// RateZero.
INSTANTIATE_TEST_SUITE_P(Failures, ResultFailureTest,
                         testing::Values(FailureCase{16000000, -1, "115200", Failure::DivisorZero},
                                         FailureCase{0, -1, "115200", Failure::DivisorZero},
                                         // The divisor fails before the rate text is read.
                                         FailureCase{16000000, -1, "abc", Failure::DivisorZero},
                                         FailureCase{16000000, 7, "abc", Failure::RateNotInteger},
                                         FailureCase{16000000, 7, "", Failure::RateNotInteger},
                                         FailureCase{16000000, 7, "0", Failure::RateZero},
                                         // The real rate is 0, so the deviation is 0 / 0.
                                         FailureCase{0, 7, "0", Failure::ZeroByZero}));

// --- Integer texts ---------------------------------------------------------------------------

struct IntegerCase {
  // A std::string and not a char pointer, so that a text with a NUL inside keeps its full length,
  // as the three bytes of "12\0" must.
  std::string text;
  std::optional<std::int32_t> value;

  // Escaped, so that test names stay readable for tabs, NULs and non-ASCII bytes.
  friend std::ostream& operator<<(std::ostream& out, const IntegerCase& c) {
    out << "'";
    // With a signed char a byte such as 0xEF would be negative and print as FFFFFFEF; unsigned
    // keeps it at two digits, and the escape at four characters.
    for (unsigned char ch : c.text) {
      if (ch >= 0x20 && ch < 0x7F) {
        out << ch;
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
        out << escaped;
      }
    }
    return out << "'";
  }
};

class ParseIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, FollowsTheIntegerTextRule) {
  EXPECT_EQ(calc::ParseInteger(GetParam().text), GetParam().value);
}

// The value is limited, not the number of digits: 2147483647 is read even behind twelve zeros. The
// sign counts in the range check, since 2147483648 is refused but -2147483648 is read.
INSTANTIATE_TEST_SUITE_P(Decimal, ParseIntegerTest,
                         testing::Values(IntegerCase{"0", 0}, IntegerCase{"19200", 19200},
                                         IntegerCase{"   19200", 19200}, IntegerCase{"+19200", 19200},
                                         IntegerCase{"-19200", -19200}, IntegerCase{"  -7", -7}, IntegerCase{"-0", 0},
                                         IntegerCase{"00019200", 19200}, IntegerCase{"2147483647", kInt32Max},
                                         IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483648", kInt32Min},
                                         IntegerCase{"-2147483649", std::nullopt},
                                         IntegerCase{"0000000000002147483647", kInt32Max},
                                         IntegerCase{"99999999999999999999999", std::nullopt}));

// Up to eight digits after any leading zeros form a 32-bit pattern, and a minus sign then negates
// its signed value. $80000000 is the smallest integer and stays the same when negated, as its
// positive counterpart does not fit.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ParseIntegerTest,
                         testing::Values(IntegerCase{"$4B00", 19200}, IntegerCase{"$4b00", 19200},
                                         IntegerCase{"x4B00", 19200}, IntegerCase{"X4b00", 19200},
                                         IntegerCase{"0x4B00", 19200}, IntegerCase{"0X4b00", 19200},
                                         IntegerCase{"  +$10", 16}, IntegerCase{"-$10", -16},
                                         IntegerCase{"$7FFFFFFF", kInt32Max}, IntegerCase{"$80000000", kInt32Min},
                                         IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"-$FFFFFFFF", 1},
                                         IntegerCase{"-$80000000", kInt32Min}, IntegerCase{"$000000000001", 1},
                                         IntegerCase{"$100000000", std::nullopt}, IntegerCase{"0x0", 0}));

// One sign may stand directly before the digits or the prefix, so "-$10" is read but "$-5" and "-
// 5" are not. Leading spaces are skipped, a tab is not, and nothing may follow the last digit.
INSTANTIATE_TEST_SUITE_P(NotIntegers, ParseIntegerTest,
                         testing::Values(IntegerCase{"", std::nullopt}, IntegerCase{" ", std::nullopt},
                                         IntegerCase{"+", std::nullopt}, IntegerCase{"-", std::nullopt},
                                         IntegerCase{"$", std::nullopt}, IntegerCase{"0x", std::nullopt},
                                         IntegerCase{"-x", std::nullopt}, IntegerCase{"19200 ", std::nullopt},
                                         IntegerCase{"192.00", std::nullopt}, IntegerCase{"\t19200", std::nullopt},
                                         IntegerCase{"- 5", std::nullopt}, IntegerCase{"+-5", std::nullopt},
                                         IntegerCase{"--5", std::nullopt}, IntegerCase{"$-5", std::nullopt},
                                         IntegerCase{"$ 5", std::nullopt}, IntegerCase{"0x$5", std::nullopt},
                                         IntegerCase{"$4G00", std::nullopt}, IntegerCase{"12a", std::nullopt},
                                         IntegerCase{"1e3", std::nullopt}, IntegerCase{"00x5", std::nullopt},
                                         IntegerCase{std::string("12\0", 3), std::nullopt},
                                         IntegerCase{"\xEF\xBC\x91", std::nullopt}));

// --- Number formatting -----------------------------------------------------------------------

struct FormatCase {
  long double value;
  int decimals;
  std::string text;

  friend std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.21Lg with %d decimals", c.value, c.decimals);
    return out << buffer;
  }
};

class FormatFixedTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatFixedTest, RoundsEighteenDigitsThenHalfAwayFromZero) {
  // Rounding happens twice: first to 18 significant digits, then to the wanted decimals with
  // halves going away from zero. A 9.995 stored slightly too low becomes exactly 9.995 in the
  // first step and 10.00 in the second.
  EXPECT_EQ(calc::FormatFixed(GetParam().value, GetParam().decimals), GetParam().text);
}

// In 18446744073709551616 the last two of its 20 digits lie beyond the 18 kept, so they come out
// as 00. The sign is decided after rounding: -0.04 with one decimal gives 0.0, while -0.005 with
// two gives -0.01.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatFixedTest,
    testing::Values(FormatCase{0.0L, 1, "0.0"}, FormatCase{0.0L, 2, "0.00"}, FormatCase{-0.0L, 1, "0.0"},
                    // Exact binary ties go away from zero, not to even.
                    FormatCase{19531.25L, 1, "19531.3"}, FormatCase{3906.25L, 1, "3906.3"},
                    FormatCase{12.25L, 1, "12.3"}, FormatCase{83.125L, 2, "83.13"},
                    FormatCase{-19531.25L, 1, "-19531.3"}, FormatCase{0.25L, 1, "0.3"},
                    // Values a little below a decimal tie are first brought back to it by the 18 digits.
                    FormatCase{20292268.0L / 80, 1, "253653.4"}, FormatCase{9.995L, 2, "10.00"},
                    FormatCase{0.95L, 1, "1.0"}, FormatCase{999.95L, 1, "1000.0"}, FormatCase{-0.005L, 2, "-0.01"},
                    FormatCase{0.05L, 1, "0.1"},
                    // A negative value that rounds to zero has no sign.
                    FormatCase{-0.03125L, 1, "0.0"}, FormatCase{-0.04L, 1, "0.0"}, FormatCase{-0.004L, 2, "0.00"},
                    FormatCase{-1.25L, 1, "-1.3"}, FormatCase{0.04L, 1, "0.0"}, FormatCase{0.125L, 2, "0.13"},
                    FormatCase{125000.0L, 1, "125000.0"}, FormatCase{1234.5L, 0, "1235"}, FormatCase{7.0L, 2, "7.00"},
                    // Beyond 18 significant digits only zeros remain.
                    FormatCase{18446744073709551616.0L, 1, "18446744073709551600.0"},
                    FormatCase{1e30L, 1, "1000000000000000000000000000000.0"}, FormatCase{1e-4000L, 2, "0.00"},
                    FormatCase{LDBL_TRUE_MIN, 1, "0.0"}, FormatCase{-LDBL_TRUE_MIN, 1, "0.0"},
                    // Not produced by the calculation, but must not crash.
                    FormatCase{std::numeric_limits<long double>::quiet_NaN(), 1, "NAN"},
                    FormatCase{std::numeric_limits<long double>::infinity(), 1, "INF"},
                    FormatCase{-std::numeric_limits<long double>::infinity(), 2, "-INF"}));

TEST(FormatFixedTest, TieOnlyAppearsAfterEighteenDigits) {
  // The extended value of 253653.35 lies below it: rounding the binary value directly would give .3.
  const long double realRate = 20292268.0L / 80;
  char direct[64];
  // Proves the premise first: printf rounds the stored value in one step and gets .3. Where long
  // double has another precision, this assertion may fail before FormatFixed is called.
  std::snprintf(direct, sizeof direct, "%.1Lf", realRate);
  ASSERT_STREQ(direct, "253653.3");
  EXPECT_EQ(calc::FormatFixed(realRate, 1), "253653.4");
}

TEST(FormatFixedTest, LargestValueIsWrittenInFull) {
  const std::string text = calc::FormatFixed(LDBL_MAX, 1);
  // Assumes the 80-bit extended long double, whose largest value is about 1.19e4932: 4933 digits
  // before the point, then the point and one decimal.
  ASSERT_EQ(text.size(), 4933u + 2u);
  // The digits go on as 176502, so rounding to 18 places turns the final 176 into 177. The next
  // check finds nothing but zeros from there to the point.
  EXPECT_EQ(text.substr(0, 18), "118973149535723177");
  EXPECT_EQ(text.find_first_not_of('0', 18), 4933u);
  EXPECT_EQ(text.substr(4933), ".0");
  EXPECT_EQ(calc::FormatFixed(-LDBL_MAX, 2).substr(0, 3), "-11");
}

}  // namespace
