// The crystal ranking: the worst error of each speed and the order of the clocks, against a small
// set worked by hand, the standard lists, the clock names and the text and CSV layouts.
#include "table/crystal_ranking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/uart_math.h"

namespace {

using table::Clock;
using table::CrystalRequest;
using table::Family;
using table::RankedClock;
using table::Verdict;

// Limits for 8 bits: 2.0 % normal, 1.5 % double; ok up to half of it.
struct Expected {
  const char* clock;
  bool doubleIsBetter;
  const char* normalError;  // "-": a rate out of reach
  std::int32_t normalRate;
  Verdict normalVerdict;
  const char* doubleError;
  std::int32_t doubleRate;
  Verdict doubleVerdict;
};

std::string ErrorText(const table::Worst& worst) {
  return worst.ratio ? calc::FormatFixed(table::ErrorPercent(*worst.ratio), 2) : "-";
}

void ExpectRanking(const std::vector<RankedClock>& ranked, const std::vector<Expected>& expected) {
  ASSERT_EQ(ranked.size(), expected.size());
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const RankedClock& entry = ranked[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(testing::Message() << "place " << i + 1 << ": " << e.clock);
    EXPECT_EQ(table::ClockName(entry.clock), e.clock);
    EXPECT_EQ(entry.doubleIsBetter, e.doubleIsBetter);
    EXPECT_EQ(ErrorText(entry.normal), e.normalError);
    EXPECT_EQ(entry.normal.rate, e.normalRate);
    EXPECT_EQ(entry.normal.verdict, e.normalVerdict);
    EXPECT_EQ(ErrorText(entry.doubled), e.doubleError);
    EXPECT_EQ(entry.doubled.rate, e.doubleRate);
    EXPECT_EQ(entry.doubled.verdict, e.doubleVerdict);
  }
}

CrystalRequest HandSet() {
  CrystalRequest request;
  request.clocks = {{16000000}, {7372800}, {20000000}, {1000000}, {100000}, {14745600}};
  request.rates = {9600, 115200};
  return request;
}

TEST(CrystalRankingTest, ASmallSetWorkedByHand) {
  // 7.3728 and 14.7456 MHz divide both rates exactly: equal, so the slower first; the worst of
  // equal errors is the first rate.
  // 20 MHz: 115200 takes UBRR 10 (-1.36 %) normal and 21 double (-1.36 %): marginal in both, equal,
  // so normal speed.
  // 16 MHz: 115200 gives -3.55 % normal (UBRR 8) and +2.12 % double (UBRR 16): both bad, double
  // the smaller.
  // 1 MHz: 115200 is out of reach in normal speed (q -0.46); double gives +8.51 % at UBRR 0.
  // 100 kHz reaches neither 9600 normal nor 115200 double: none in both, last.
  const std::vector<Expected> expected = {
      {"7.3728M", false, "0.00", 9600, Verdict::Ok, "0.00", 9600, Verdict::Ok},
      {"14.7456M", false, "0.00", 9600, Verdict::Ok, "0.00", 9600, Verdict::Ok},
      {"20M", false, "-1.36", 115200, Verdict::Marginal, "-1.36", 115200, Verdict::Marginal},
      {"16M", true, "-3.55", 115200, Verdict::Bad, "2.12", 115200, Verdict::Bad},
      {"1M", true, "-", 115200, Verdict::None, "8.51", 115200, Verdict::Bad},
      {"0.1M", false, "-", 9600, Verdict::None, "-", 115200, Verdict::None}};
  ExpectRanking(table::RankClocks(HandSet()), expected);
}

TEST(CrystalRankingTest, TheVerdictComesBeforeTheSizeOfTheError) {
  // MIDI's 31250 baud from 7.3728 MHz: -1.696 % normal (UBRR 14) is marginal against 2.0 %,
  // +1.694 % double (UBRR 28) is smaller but bad against 1.5 %: normal speed is the better.
  CrystalRequest request;
  request.clocks = {{7372800}, {8000000}};
  request.rates = {31250};
  const std::vector<Expected> expected = {
      {"8M", false, "0.00", 31250, Verdict::Ok, "0.00", 31250, Verdict::Ok},
      {"7.3728M", false, "-1.70", 31250, Verdict::Marginal, "1.69", 31250, Verdict::Bad}};
  ExpectRanking(table::RankClocks(request), expected);
}

TEST(CrystalRankingTest, TheModernFamilyWithAPrescaledOscillator) {
  // 20 MHz / 6 at 115200: BAUD 116 (-0.2235 %) normal, 231 (+0.2084 %) double. 1 MHz: BAUD* 34.7
  // normal is out of reach, 69.4 double rounds to 69 (+0.64 %). The list keeps 20M/6 exact.
  CrystalRequest request;
  request.family = Family::Modern;
  request.clocks = {{1000000}, {20000000, 6}};
  request.rates = {115200};
  const std::vector<Expected> expected = {{"20M/6", true, "-0.22", 115200, Verdict::Ok, "0.21", 115200, Verdict::Ok},
                                          {"1M", true, "-", 115200, Verdict::None, "0.64", 115200, Verdict::Ok}};
  ExpectRanking(table::RankClocks(request), expected);
}

TEST(CrystalRankingTest, RefusesWhatCannotBeRanked) {
  CrystalRequest request = HandSet();
  request.rates.clear();
  EXPECT_THROW(table::RankClocks(request), std::invalid_argument);
  request = HandSet();
  request.bits = 11;
  EXPECT_THROW(table::RankClocks(request), std::invalid_argument);
  request = HandSet();
  request.rates = {0};
  EXPECT_THROW(table::RankClocks(request), std::invalid_argument);
}

// --- The standard lists -------------------------------------------------------------------------

TEST(StandardClocksTest, OneEntryAClockSlowestFirstWithinOneTo24Megahertz) {
  for (const Family family : {Family::Classic, Family::Modern}) {
    const std::vector<table::StandardClock> clocks = table::StandardClocks(family);
    ASSERT_FALSE(clocks.empty());
    for (std::size_t i = 0; i < clocks.size(); ++i) {
      const std::int64_t hertz = clocks[i].clock.hertz;
      const std::int64_t divider = clocks[i].clock.divider;
      EXPECT_GE(hertz, 1000000 * divider) << table::ClockName(clocks[i].clock);
      EXPECT_LE(hertz, 24000000 * divider) << table::ClockName(clocks[i].clock);
      if (i > 0) {
        const Clock before = clocks[i - 1].clock;
        EXPECT_LT(std::int64_t{before.hertz} * divider, hertz * before.divider) << table::ClockName(clocks[i].clock);
      }
    }
  }
}

TEST(StandardClocksTest, EachFamilyHasItsOwnOscillators) {
  const auto sourceOf = [](Family family, const char* name) -> std::string {
    for (const table::StandardClock& standard : table::StandardClocks(family)) {
      if (table::ClockName(standard.clock) == name) return std::string(standard.source);
    }
    return "absent";
  };
  EXPECT_EQ(sourceOf(Family::Classic, "7.3728M"), "crystal");
  EXPECT_EQ(sourceOf(Family::Modern, "7.3728M"), "crystal");
  EXPECT_EQ(sourceOf(Family::Classic, "8M"), "crystal/internal");
  EXPECT_EQ(sourceOf(Family::Classic, "9.6M"), "internal");
  EXPECT_EQ(sourceOf(Family::Classic, "1.2M"), "internal");
  EXPECT_EQ(sourceOf(Family::Classic, "20M/6"), "absent");
  EXPECT_EQ(sourceOf(Family::Modern, "20M/6"), "internal");
  EXPECT_EQ(sourceOf(Family::Modern, "16M/6"), "internal");
  EXPECT_EQ(sourceOf(Family::Modern, "20M"), "crystal/internal");
  EXPECT_EQ(sourceOf(Family::Modern, "9.6M"), "absent");
}

TEST(ClockNameTest, MegahertzWithTheDecimalsItNeeds) {
  const struct {
    Clock clock;
    const char* name;
  } cases[] = {{{16000000}, "16M"},    {{7372800}, "7.3728M"},          {{1843200}, "1.8432M"},
               {{9600000, 8}, "1.2M"}, {{20000000, 6}, "20M/6"},        {{16000000, 6}, "16M/6"},
               {{1}, "0.000001M"},     {{100000000, 256}, "0.390625M"}, {{7, 3}, "0.000007M/3"}};
  for (const auto& c : cases) EXPECT_EQ(table::ClockName(c.clock), c.name);
}

// --- Text and CSV -------------------------------------------------------------------------------

TEST(CrystalFormatTest, TextAlignsEveryColumn) {
  const CrystalRequest request = HandSet();
  const std::string expected =
      "classic family, UBRR with the least error for 9600, 115200 baud\n"
      "frame of 8 data + parity bits: error limit 2.0 % in normal speed, 1.5 % in double speed\n"
      "worst: the largest error over the rates, at the rate shown; its verdict: ok within half\n"
      "the limit, marginal within it, bad beyond it; none: a rate is faster than UBRR 0 gives\n"
      "best first: the better speed's verdict, then its worst error, then the slower clock;\n"
      "the clocks count as exact: an oscillator's own tolerance comes on top\n"
      "\n"
      "                                    normal                    double\n"
      "clock     source            better  worst%      at  verdict   worst%      at  verdict\n"
      "7.3728M   crystal           normal    0.00    9600  ok          0.00    9600  ok\n"
      "14.7456M  crystal           normal    0.00    9600  ok          0.00    9600  ok\n"
      "20M       crystal           normal   -1.36  115200  marginal   -1.36  115200  marginal\n"
      "16M       crystal/internal  double   -3.55  115200  bad        +2.12  115200  bad\n"
      "1M        crystal/internal  double       -  115200  none       +8.51  115200  bad\n"
      "0.1M      -                 normal       -    9600  none           -  115200  none\n";
  EXPECT_EQ(table::FormatCrystalText(request, table::RankClocks(request)), expected);
}

TEST(CrystalFormatTest, CsvLeavesOutOfReachFieldsEmptyAndGivesTheExactClock) {
  CrystalRequest request;
  request.family = Family::Modern;
  request.clocks = {{1000000}, {20000000, 6}};
  request.rates = {115200};
  EXPECT_EQ(table::FormatCrystalCsv(table::RankClocks(request)),
            "clock,clock_hz,source,better_speed,normal_worst_error_percent,normal_worst_rate,normal_verdict,"
            "double_worst_error_percent,double_worst_rate,double_verdict\n"
            "20M/6,3333333.333,internal,double,-0.22,115200,ok,0.21,115200,ok\n"
            "1M,1000000,crystal/internal,double,,115200,none,0.64,115200,ok\n");
}

}  // namespace
