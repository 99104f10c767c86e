// baudora-table: the table against figures worked by hand, the verdict at its exact limits, the
// text and CSV layouts, and the command line with its errors.
#include "table/rate_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "table/crystal_ranking.h"
#include "table/table_cli.h"

namespace {

using table::FrequencyError;
using table::Request;
using table::Row;
using table::Verdict;

const Row& FindRow(const std::vector<Row>& rows, std::int32_t rate, bool doubleSpeed) {
  for (const Row& row : rows) {
    if (row.rate == rate && row.doubleSpeed == doubleSpeed) return row;
  }
  throw std::runtime_error("no row for the rate");
}

Row OneRow(std::int32_t fosc, bool ckdiv8, std::int32_t rate, bool doubleSpeed, int bits = 8) {
  Request request;
  request.fosc = fosc;
  request.ckdiv8 = ckdiv8;
  request.rates = {rate};
  request.bits = bits;
  return FindRow(table::ComputeTable(request), rate, doubleSpeed);
}

// --- Figures worked by hand -------------------------------------------------------------------
// UBRR for the rate is q = clock / (samples * rate) - 1. The window truncates q and clamps it to
// 1..1000000; the least error is at floor(q) or floor(q) + 1 within 0..4095; real rate =
// clock / (samples * (UBRR + 1)); error = (real - rate) * 100 / rate. Limits for 8 bits: 2.0 %
// normal, 1.5 % double; ok up to half of it.

struct Worked {
  std::int32_t fosc;
  bool ckdiv8;
  std::int32_t rate;
  bool doubleSpeed;
  std::int32_t windowUbrr;
  const char* windowRate;
  const char* windowError;
  std::int32_t bestUbrr;  // -1: out of reach
  const char* bestRate;
  const char* bestError;
  Verdict verdict;
};

void PrintTo(const Worked& c, std::ostream* os) {
  *os << c.fosc << (c.ckdiv8 ? "/8" : "") << " Hz at " << c.rate << (c.doubleSpeed ? " double" : " normal");
}

class WorkedTableTest : public testing::TestWithParam<Worked> {};

TEST_P(WorkedTableTest, WindowAndLeastErrorColumnsAndVerdict) {
  const Worked& c = GetParam();
  const Row row = OneRow(c.fosc, c.ckdiv8, c.rate, c.doubleSpeed);
  ASSERT_TRUE(row.formula.has_value());
  EXPECT_EQ(row.formula->value, c.windowUbrr);
  EXPECT_EQ(calc::FormatFixed(row.formula->realRate, 1), c.windowRate);
  EXPECT_EQ(calc::FormatFixed(row.formula->error, 2), c.windowError);
  if (c.bestUbrr < 0) {
    EXPECT_FALSE(row.best.has_value());
  } else {
    ASSERT_TRUE(row.best.has_value());
    EXPECT_EQ(row.best->value, c.bestUbrr);
    EXPECT_EQ(calc::FormatFixed(row.best->realRate, 1), c.bestRate);
    EXPECT_EQ(calc::FormatFixed(row.best->error, 2), c.bestError);
  }
  EXPECT_EQ(table::VerdictName(row.verdict), std::string(table::VerdictName(c.verdict)));
}

constexpr bool kNormal = false;
constexpr bool kDouble = true;

INSTANTIATE_TEST_SUITE_P(
    HandWorked, WorkedTableTest,
    testing::Values(
        // 16 MHz: q 7.68, the window truncates to 7 (+8.51 %), 8 gives -3.55 %.
        Worked{16000000, false, 115200, kNormal, 7, "125000.0", "8.51", 8, "111111.1", "-3.55", Verdict::Bad},
        // q 16.36: both columns agree, 2.12 % is over the 1.5 % of double speed.
        Worked{16000000, false, 115200, kDouble, 16, "117647.1", "2.12", 16, "117647.1", "2.12", Verdict::Bad},
        // q 33.72: 34 gives -0.79 %, over half of 1.5 %.
        Worked{16000000, false, 57600, kDouble, 33, "58823.5", "2.12", 34, "57142.9", "-0.79", Verdict::Marginal},
        Worked{16000000, false, 2400, kNormal, 415, "2403.8", "0.16", 416, "2398.1", "-0.08", Verdict::Ok},
        // q 0.085: the window clamps 0 to 1 (-45.75 %); UBRR 0 gives 1000000 (+8.51 %).
        Worked{16000000, false, 921600, kNormal, 1, "500000.0", "-45.75", 0, "1000000.0", "8.51", Verdict::Bad},
        // 7.3728 MHz divides exactly.
        Worked{7372800, false, 115200, kNormal, 3, "115200.0", "0.00", 3, "115200.0", "0.00", Verdict::Ok},
        // q exactly 0: UBRR 0 is best and exact, the window shows 1.
        Worked{7372800, false, 460800, kNormal, 1, "230400.0", "-50.00", 0, "460800.0", "0.00", Verdict::Ok},
        // q -0.5: out of reach.
        Worked{7372800, false, 921600, kNormal, 1, "230400.0", "-75.00", -1, "", "", Verdict::None},
        Worked{7372800, false, 256000, kDouble, 2, "307200.0", "20.00", 3, "230400.0", "-10.00", Verdict::Bad},
        // 1 MHz with CKDIV8, clock 125000 Hz: q 5.51.
        Worked{1000000, true, 1200, kNormal, 5, "1302.1", "8.51", 6, "1116.1", "-6.99", Verdict::Bad},
        Worked{1000000, true, 1200, kDouble, 12, "1201.9", "0.16", 12, "1201.9", "0.16", Verdict::Ok},
        // q -0.19: out of reach; the window still shows UBRR 1 as it does.
        Worked{1000000, true, 9600, kNormal, 1, "3906.3", "-59.31", -1, "", "", Verdict::None},
        // q 0.63: 1 (-18.62 %) beats 0 (+62.76 %).
        Worked{1000000, true, 9600, kDouble, 1, "7812.5", "-18.62", 1, "7812.5", "-18.62", Verdict::Bad},
        // 1 MHz at 62500: q exactly 0, UBRR 0 best.
        Worked{1000000, false, 62500, kNormal, 1, "31250.0", "-50.00", 0, "62500.0", "0.00", Verdict::Ok},
        // 20 MHz, q 0.356: rounding to nearest gives 0 (1250000, +35.63 %), the least error is
        // 1 (-32.18 %).
        Worked{20000000, false, 921600, kNormal, 1, "625000.0", "-32.18", 1, "625000.0", "-32.18", Verdict::Bad},
        Worked{20000000, false, 921600, kDouble, 1, "1250000.0", "35.63", 2, "833333.3", "-9.58", Verdict::Bad},
        Worked{20000000, false, 38400, kNormal, 31, "39062.5", "1.73", 32, "37878.8", "-1.36", Verdict::Marginal},
        Worked{20000000, false, 57600, kDouble, 42, "58139.5", "0.94", 42, "58139.5", "0.94", Verdict::Marginal},
        // q 4165.67: the window shows 4165, the register stops at 4095 (610.35, +1.73 %).
        Worked{20000000, false, 600, kDouble, 4165, "600.1", "0.02", 4095, "610.4", "1.73", Verdict::Bad},
        Worked{20000000, false, 300, kNormal, 4165, "300.0", "0.02", 4095, "305.2", "1.73", Verdict::Marginal}));

TEST(RateTableTest, ReachStartsExactlyAtUbrrZero) {
  // 1600 Hz / 16 = 100 baud with UBRR 0; one hertz less and no UBRR reaches 100 baud.
  const Row exact = OneRow(1600, false, 100, kNormal);
  ASSERT_TRUE(exact.best.has_value());
  EXPECT_EQ(exact.best->value, 0);
  EXPECT_EQ(exact.verdict, Verdict::Ok);

  const Row beyond = OneRow(1599, false, 100, kNormal);
  EXPECT_FALSE(beyond.best.has_value());
  EXPECT_EQ(beyond.verdict, Verdict::None);
}

TEST(RateTableTest, EqualErrorsKeepTheLowerUbrr) {
  // 64 Hz at 3 baud: UBRR 0 gives 4 baud (+33.33 %), UBRR 1 gives 2 baud (-33.33 %), exactly.
  const Row row = OneRow(64, false, 3, kNormal);
  ASSERT_TRUE(row.best.has_value());
  EXPECT_EQ(row.best->value, 0);
  EXPECT_EQ(calc::FormatFixed(row.best->error, 2), "33.33");
}

TEST(RateTableTest, TheRegisterEndsAt4095) {
  // 1000 baud in normal speed: q = fosc / 16000 - 1. At 65536000 Hz q is 4095 exactly.
  EXPECT_EQ(OneRow(65536000, false, 1000, kNormal).best->value, 4095);
  EXPECT_EQ(OneRow(65536000, false, 1000, kNormal).verdict, Verdict::Ok);
  // q 4095.5: 4096 (-0.012204 %) would beat 4095 (+0.012207 %), but the register has 12 bits.
  EXPECT_EQ(OneRow(65544000, false, 1000, kNormal).best->value, 4095);
  // q 4094.5: 4095 (-0.012207 %) beats 4094 (+0.012210 %).
  EXPECT_EQ(OneRow(65528000, false, 1000, kNormal).best->value, 4095);
}

TEST(RateTableTest, RowsFollowTheRatesNormalSpeedFirst) {
  Request request;
  request.fosc = 16000000;
  const std::vector<Row> rows = table::ComputeTable(request);
  ASSERT_EQ(rows.size(), 26U);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rate, table::kWindowRates[i / 2]);
    EXPECT_EQ(rows[i].doubleSpeed, i % 2 == 1);
  }
}

// --- The verdict at the exact limits -----------------------------------------------------------
// With 100 baud, UBRR 0 in normal speed and UBRR 1 in double speed both divide the oscillator by
// 1600, so fosc = 1600 * (1 + e / 100) gives the error e exactly in both speeds.

TEST(RateTableTest, VerdictBoundariesForEveryFrameSize) {
  struct Limits {
    int bits;
    int normalTenths;
    int doubleTenths;
  };
  // The receiver's recommended maximum error for data bits + parity.
  const Limits kLimits[] = {{5, 30, 25}, {6, 25, 20}, {7, 20, 15}, {8, 20, 15}, {9, 15, 15}, {10, 15, 10}};
  for (const Limits& limits : kLimits) {
    for (const bool doubleSpeed : {kNormal, kDouble}) {
      const int tenths = doubleSpeed ? limits.doubleTenths : limits.normalTenths;
      SCOPED_TRACE(testing::Message() << limits.bits << " bits, " << (doubleSpeed ? "double" : "normal"));
      EXPECT_EQ(table::LimitTenths(doubleSpeed, limits.bits), tenths);
      const std::int32_t atLimit = 1600 + tenths * 16 / 10;  // error = the limit
      const std::int32_t atHalf = 1600 + tenths * 8 / 10;    // error = half the limit
      EXPECT_EQ(OneRow(atHalf, false, 100, doubleSpeed, limits.bits).verdict, Verdict::Ok);
      EXPECT_EQ(OneRow(atHalf + 1, false, 100, doubleSpeed, limits.bits).verdict, Verdict::Marginal);
      EXPECT_EQ(OneRow(atLimit, false, 100, doubleSpeed, limits.bits).verdict, Verdict::Marginal);
      EXPECT_EQ(OneRow(atLimit + 1, false, 100, doubleSpeed, limits.bits).verdict, Verdict::Bad);
      // The same on the slow side: UBRR 1 in normal speed divides by 3200.
      if (!doubleSpeed) {
        const std::int32_t slowAtLimit = 3200 - tenths * 32 / 10;
        EXPECT_EQ(OneRow(slowAtLimit, false, 100, doubleSpeed, limits.bits).verdict, Verdict::Marginal);
        EXPECT_EQ(OneRow(slowAtLimit - 1, false, 100, doubleSpeed, limits.bits).verdict, Verdict::Bad);
      }
    }
  }
}

// --- Text and CSV -------------------------------------------------------------------------------

TEST(RateTableFormatTest, TextAlignsEveryColumn) {
  Request request;
  request.fosc = 7372800;
  request.rates = {9600, 921600};
  const std::string expected =
      "fosc 7372800 Hz, CKDIV8 off: clock 7372800 Hz\n"
      "frame of 8 data + parity bits: error limit 2.0 % in normal speed, 1.5 % in double speed\n"
      "verdict on the least error: ok within half the limit, marginal within it, bad beyond it;\n"
      "none: the rate is faster than UBRR 0 gives\n"
      "\n"
      "                window                  least error\n"
      "  rate  speed   UBRR      real  error%  UBRR      real  error%  verdict\n"
      "  9600  normal    47    9600.0    0.00    47    9600.0    0.00  ok\n"
      "  9600  double    95    9600.0    0.00    95    9600.0    0.00  ok\n"
      "921600  normal     1  230400.0  -75.00     -         -       -  none\n"
      "921600  double     1  460800.0  -50.00     0  921600.0    0.00  ok\n";
  EXPECT_EQ(table::FormatText(request, table::ComputeTable(request)), expected);
}

TEST(RateTableFormatTest, TextShowsTheSideOfEachErrorAndTheDividedClock) {
  Request request;
  request.fosc = 1000001;  // / 8 = 125000.125
  request.ckdiv8 = true;
  request.rates = {1200};
  request.bits = 10;
  const std::string text = table::FormatText(request, table::ComputeTable(request));
  EXPECT_NE(text.find("fosc 1000001 Hz, CKDIV8 on: clock 125000.125 Hz\n"), std::string::npos) << text;
  EXPECT_NE(text.find("frame of 10 data + parity bits: error limit 1.5 % in normal speed, 1.0 % in double speed\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1200  normal     5  1302.1   +8.51     6  1116.1   -6.99  bad\n"), std::string::npos) << text;
}

TEST(RateTableFormatTest, CsvHasAHeaderAndLeavesOutOfReachFieldsEmpty) {
  Request request;
  request.fosc = 16000000;
  request.rates = {115200};
  const std::string expected =
      "rate,speed,window_ubrr,window_rate,window_error_percent,best_ubrr,best_rate,best_error_percent,verdict\n"
      "115200,normal,7,125000.0,8.51,8,111111.1,-3.55,bad\n"
      "115200,double,16,117647.1,2.12,16,117647.1,2.12,bad\n";
  EXPECT_EQ(table::FormatCsv(request, table::ComputeTable(request)), expected);

  request.fosc = 1000000;
  request.ckdiv8 = true;
  request.rates = {9600};
  EXPECT_EQ(table::FormatCsv(request, table::ComputeTable(request)),
            "rate,speed,window_ubrr,window_rate,window_error_percent,best_ubrr,best_rate,best_error_percent,verdict\n"
            "9600,normal,1,3906.3,-59.31,,,,none\n"
            "9600,double,1,7812.5,-18.62,1,7812.5,-18.62,bad\n");
}

// --- The modern family --------------------------------------------------------------------------
// register_fit_test works the BAUD values through; these pin the table's columns around them.

Request ModernRequest(std::int32_t fosc, std::vector<std::int32_t> rates) {
  Request request;
  request.family = table::Family::Modern;
  request.fosc = fosc;
  request.rates = std::move(rates);
  return request;
}

TEST(ModernTableTest, TextForTheDefaultClockOfTinyAvr) {
  const Request request = ModernRequest(3333333, {115200});
  const std::string expected =
      "modern family, clock 3333333 Hz: BAUD = 64 * clock / (samples * rate), within 64..65535\n"
      "frame of 8 data + parity bits: error limit 2.0 % in normal speed, 1.5 % in double speed\n"
      "rounded: the datasheets' formula to the nearest BAUD; least error: the nearest real rate\n"
      "verdict on the least error: ok within half the limit, marginal within it, bad beyond it;\n"
      "none: the rate is faster than BAUD 64 gives\n"
      "\n"
      "                rounded                 least error\n"
      "  rate  speed   BAUD      real  error%  BAUD      real  error%  verdict\n"
      "115200  normal   116  114942.5   -0.22   116  114942.5   -0.22  ok\n"
      "115200  double   231  115440.1   +0.21   231  115440.1   +0.21  ok\n";
  EXPECT_EQ(table::FormatText(request, table::ComputeTable(request)), expected);
}

TEST(ModernTableTest, CsvShowsWhereRoundingAndTheLeastErrorPart) {
  // 42261: 315.4997 rounds to 315, 316 is nearer. 416667: above clock / 8 in double speed and
  // clock / 16 in normal speed. 300 in double speed: BAUD* 88889 is beyond the register.
  const Request request = ModernRequest(3333333, {42261, 416667, 300});
  EXPECT_EQ(table::FormatCsv(request, table::ComputeTable(request)),
            "rate,speed,rounded_baud,rounded_rate,rounded_error_percent,best_baud,best_rate,best_error_percent,"
            "verdict\n"
            "42261,normal,315,42328.0,0.16,316,42194.1,-0.16,ok\n"
            "42261,double,631,42261.0,0.00,631,42261.0,0.00,ok\n"
            "416667,normal,,,,,,,none\n"
            "416667,double,,,,,,,none\n"
            "300,normal,44444,300.0,0.00,44444,300.0,0.00,ok\n"
            "300,double,65535,406.9,35.64,65535,406.9,35.64,bad\n");
}

TEST(ModernTableTest, CkdivEightIsRefused) {
  Request request = ModernRequest(16000000, {9600});
  request.ckdiv8 = true;
  EXPECT_THROW(table::ComputeTable(request), std::invalid_argument);
}

// --- Colour on a terminal ---------------------------------------------------------------------------

// The text without its SGR sequences (ESC [ ... m).
std::string WithoutColour(const std::string& text) {
  return std::regex_replace(text, std::regex("\x1B\\[[0-9;]*m"), "");
}

TEST(ColourTest, VerdictsAreColouredAndNothingElseChanges) {
  Request request;
  request.fosc = 16000000;
  request.rates = {2400, 57600, 115200, 2000000};  // 2000000 is out of reach
  const std::vector<Row> rows = table::ComputeTable(request);
  const std::string plain = table::FormatText(request, rows);
  const std::string coloured = table::FormatText(request, rows, true);
  EXPECT_EQ(plain.find('\x1B'), std::string::npos);
  EXPECT_EQ(WithoutColour(coloured), plain);
  // Green, yellow, red; a rate out of reach as red as a bad one. Headings stay plain.
  EXPECT_NE(coloured.find("  -0.08  \x1B[32mok\x1B[0m\n"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1B[33mmarginal\x1B[0m\n"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1B[31mbad\x1B[0m\n"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1B[31mnone\x1B[0m\n"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("  verdict\n"), std::string::npos) << coloured;

  request = Request{};
  request.family = table::Family::Modern;
  request.fosc = 3333333;
  request.rates = {115200, 500000};
  const std::vector<Row> modern = table::ComputeTable(request);
  EXPECT_EQ(WithoutColour(table::FormatText(request, modern, true)), table::FormatText(request, modern));
}

TEST(ColourTest, TheCrystalRankingColoursBothVerdictColumns) {
  table::CrystalRequest request;
  request.clocks = {{7372800}, {8000000}};
  request.rates = {31250};
  const std::vector<table::RankedClock> ranked = table::RankClocks(request);
  const std::string coloured = table::FormatCrystalText(request, ranked, true);
  EXPECT_EQ(WithoutColour(coloured), table::FormatCrystalText(request, ranked));
  // The verdict in the middle keeps its column's width after the colour ends.
  EXPECT_NE(coloured.find("  -1.70  31250  \x1B[33mmarginal\x1B[0m   +1.69  31250  \x1B[31mbad\x1B[0m\n"),
            std::string::npos)
      << coloured;
  EXPECT_NE(coloured.find("  \x1B[32mok\x1B[0m          0.00"), std::string::npos) << coloured;
}

TEST(ColourTest, OnlyOnATerminalAndNotWhenNoColorIsSet) {
  // no-color.org: NO_COLOR set to anything but the empty text turns colour off.
  const struct {
    bool terminal;
    const char* noColor;  // nullptr: not set
    bool colour;
  } cases[] = {{true, nullptr, true}, {true, "", true},        {true, "1", false},
               {true, "0", false},    {false, nullptr, false}, {false, "", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(table::UseColour(c.terminal, c.noColor), c.colour)
        << c.terminal << " " << (c.noColor ? c.noColor : "(unset)");
  }
}

TEST(ColourTest, RunColoursTheTextButNeverTheCsv) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--rates", "9600", "16M"},
                                               std::vector<std::string>{"--crystals=16M", "--rates", "9600"}}) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(table::Run(args, out, err, true), table::kExitOk);
    EXPECT_NE(out.str().find("\x1B[32mok\x1B[0m"), std::string::npos) << out.str();

    std::vector<std::string> csv = args;
    csv.push_back("--csv");
    std::ostringstream csvOut;
    EXPECT_EQ(table::Run(csv, csvOut, err, true), table::kExitOk);
    EXPECT_EQ(csvOut.str().find('\x1B'), std::string::npos) << csvOut.str();

    std::ostringstream plain;
    EXPECT_EQ(table::Run(args, plain, err, false), table::kExitOk);
    EXPECT_EQ(plain.str().find('\x1B'), std::string::npos) << plain.str();
  }
}

// --- The clock on the command line --------------------------------------------------------------

struct FrequencyCase {
  const char* text;
  std::variant<std::int32_t, FrequencyError> expected;
};

void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << table::Quote(c.text); }

class ParseFrequencyTest : public testing::TestWithParam<FrequencyCase> {};

TEST_P(ParseFrequencyTest, ReadsHertzOrKiloOrMega) {
  EXPECT_EQ(table::ParseFrequency(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFrequencyTest,
    testing::Values(
        // The window's integer texts.
        FrequencyCase{"16000000", 16000000}, FrequencyCase{"  +16000000", 16000000}, FrequencyCase{"$F42400", 16000000},
        FrequencyCase{"0xf42400", 16000000}, FrequencyCase{"1", 1}, FrequencyCase{"100000000", 100000000},
        // k and M with decimals.
        FrequencyCase{"16M", 16000000}, FrequencyCase{"7.3728M", 7372800}, FrequencyCase{"3686.4k", 3686400},
        FrequencyCase{"3686.4K", 3686400}, FrequencyCase{"1.50k", 1500}, FrequencyCase{"0.000001M", 1},
        FrequencyCase{"100M", 100000000}, FrequencyCase{"00000000000000000016M", 16000000},
        FrequencyCase{"7.372800000000M", 7372800},
        // Fractions of a hertz.
        FrequencyCase{"7.3728001M", FrequencyError::NotWholeHertz},
        FrequencyCase{"1.0001k", FrequencyError::NotWholeHertz},
        // Outside the clock box's range, without overflowing on the way.
        FrequencyCase{"0", FrequencyError::OutOfRange}, FrequencyCase{"-1", FrequencyError::OutOfRange},
        FrequencyCase{"100000001", FrequencyError::OutOfRange},
        FrequencyCase{"100.000001M", FrequencyError::OutOfRange}, FrequencyCase{"0k", FrequencyError::OutOfRange},
        FrequencyCase{" -0016M", FrequencyError::OutOfRange},
        FrequencyCase{"99999999999999999999999999k", FrequencyError::OutOfRange},
        // Not a frequency.
        FrequencyCase{"", FrequencyError::NotANumber}, FrequencyCase{"M", FrequencyError::NotANumber},
        FrequencyCase{"16m", FrequencyError::NotANumber}, FrequencyCase{"16 M", FrequencyError::NotANumber},
        FrequencyCase{"16M ", FrequencyError::NotANumber}, FrequencyCase{".5M", FrequencyError::NotANumber},
        FrequencyCase{"16.M", FrequencyError::NotANumber}, FrequencyCase{"1.2.3M", FrequencyError::NotANumber},
        FrequencyCase{"16000000.0", FrequencyError::NotANumber}, FrequencyCase{"1e6", FrequencyError::NotANumber},
        FrequencyCase{"$10k", FrequencyError::NotANumber}, FrequencyCase{"16MHz", FrequencyError::NotANumber},
        FrequencyCase{"+-16M", FrequencyError::NotANumber}));

// --- The command line ----------------------------------------------------------------------------

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunWith(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = table::Run(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(TableCommandLineTest, ReadsEveryOption) {
  const auto parsed = table::ParseArguments({"--csv", "--rates=9600, 31250,$1C200", "1M", "--bits", "9", "--ckdiv8"});
  ASSERT_TRUE(std::holds_alternative<table::Options>(parsed)) << std::get<std::string>(parsed);
  const table::Options& options = std::get<table::Options>(parsed);
  EXPECT_EQ(options.action, table::Options::Action::Table);
  EXPECT_TRUE(options.csv);
  EXPECT_TRUE(options.request.ckdiv8);
  EXPECT_EQ(options.request.fosc, 1000000);
  EXPECT_EQ(options.request.bits, 9);
  EXPECT_EQ(options.request.rates, (std::vector<std::int32_t>{9600, 31250, 115200}));

  EXPECT_EQ(options.request.family, table::Family::Classic);

  const auto modern = table::ParseArguments({"--family", "modern", "3333333"});
  ASSERT_TRUE(std::holds_alternative<table::Options>(modern)) << std::get<std::string>(modern);
  EXPECT_EQ(std::get<table::Options>(modern).request.family, table::Family::Modern);
  const auto classic = table::ParseArguments({"--family=modern", "--family=classic", "16M"});
  ASSERT_TRUE(std::holds_alternative<table::Options>(classic)) << std::get<std::string>(classic);
  EXPECT_EQ(std::get<table::Options>(classic).request.family, table::Family::Classic);

  const auto defaults = table::ParseArguments({"16M"});
  ASSERT_TRUE(std::holds_alternative<table::Options>(defaults));
  EXPECT_EQ(std::get<table::Options>(defaults).request.bits, 8);
  EXPECT_EQ(std::get<table::Options>(defaults).request.rates.size(), table::kWindowRates.size());
}

TEST(TableCommandLineTest, ReadsTheCrystalsWithOrWithoutAList) {
  struct Case {
    std::vector<std::string> args;
    std::vector<table::Clock> clocks;  // empty: the standard list
  };
  const Case cases[] = {
      {{"--crystals", "--rates", "9600,115200"}, {}},
      {{"--rates=9600", "--crystals=16M,20M/6, 3686.4k/1"}, {{16000000}, {20000000, 6}, {3686400}}},
      // The next argument is the list unless it is an option.
      {{"--rates", "9600", "--crystals", "7.3728M"}, {{7372800}}},
      {{"--crystals", "--csv", "--rates", "9600"}, {}},
      // A later --crystals replaces the list.
      {{"--crystals=16M", "--crystals", "--rates", "9600"}, {}},
  };
  for (const Case& c : cases) {
    const auto parsed = table::ParseArguments(c.args);
    ASSERT_TRUE(std::holds_alternative<table::Options>(parsed)) << std::get<std::string>(parsed);
    const table::Options& options = std::get<table::Options>(parsed);
    EXPECT_EQ(options.action, table::Options::Action::Crystals);
    ASSERT_EQ(options.clocks.size(), c.clocks.size());
    for (std::size_t i = 0; i < c.clocks.size(); ++i) {
      EXPECT_EQ(options.clocks[i].hertz, c.clocks[i].hertz);
      EXPECT_EQ(options.clocks[i].divider, c.clocks[i].divider);
    }
  }

  const Outcome ranked = RunWith({"--crystals=16M,7.3728M", "--rates", "115200", "--csv"});
  EXPECT_EQ(ranked.status, table::kExitOk);
  EXPECT_EQ(ranked.out.rfind("clock,clock_hz,", 0), 0U) << ranked.out;
  EXPECT_NE(ranked.out.find("\n7.3728M,7372800,crystal,normal,0.00,115200,ok,"), std::string::npos) << ranked.out;
}

TEST(TableCommandLineTest, PrintsTheTableHelpAndVersion) {
  const Outcome table = RunWith({"--rates", "115200", "--csv", "16M"});
  EXPECT_EQ(table.status, table::kExitOk);
  EXPECT_EQ(table.out.rfind("rate,speed,", 0), 0U) << table.out;
  EXPECT_EQ(table.err, "");

  const Outcome help = RunWith({"16X", "--help"});  // help comes before the clock is read
  EXPECT_EQ(help.status, table::kExitOk);
  EXPECT_EQ(
      help.out.rfind("Usage: baudora-table [--family classic|modern] [--ckdiv8] [--rates LIST] [--bits N] [--csv] "
                     "FOSC\n",
                     0),
      0U);

  const Outcome version = RunWith({"--version"});
  EXPECT_EQ(version.status, table::kExitOk);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("baudora-table [0-9]+(\\.[0-9]+){2,3}\n"))) << version.out;
}

struct BadArguments {
  std::vector<std::string> args;
  const char* message;  // part of what stderr says
};

void PrintTo(const BadArguments& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << table::Quote(arg) << ' ';
}

class BadArgumentsTest : public testing::TestWithParam<BadArguments> {};

TEST_P(BadArgumentsTest, ExplainOnStderrWithStatusTwo) {
  const Outcome outcome = RunWith(GetParam().args);
  EXPECT_EQ(outcome.status, table::kExitUsage);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("baudora-table: ", 0), 0U) << outcome.err;
  EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("Try 'baudora-table --help'."), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadArgumentsTest,
    testing::Values(
        BadArguments{{}, "FOSC, the oscillator frequency, is missing"},
        BadArguments{{"--csv"}, "FOSC, the oscillator frequency, is missing"},
        BadArguments{{"16M", "8M"}, "more than one FOSC: '16M' and '8M'"},
        BadArguments{{"16X"}, "FOSC '16X' is not a frequency"},
        BadArguments{{"7.3728001M"}, "FOSC '7.3728001M' is not a whole number of hertz"},
        BadArguments{{"200M"}, "FOSC '200M' is outside 1..100000000 Hz"},
        BadArguments{{"-5"}, "FOSC '-5' is outside 1..100000000 Hz"},
        BadArguments{{"--", "-x"}, "FOSC '-x' is not a frequency"}, BadArguments{{"-x", "16M"}, "unknown option '-x'"},
        BadArguments{{"--ckdiv", "16M"}, "unknown option '--ckdiv'"},
        BadArguments{{"--csv=yes", "16M"}, "option --csv takes no value"},
        BadArguments{{"16M", "--rates"}, "option --rates needs a value"},
        BadArguments{{"--rates", "16M"}, "rate '16M' in --rates is not a whole number of at least 1"},
        BadArguments{{"--rates=", "16M"}, "rate '' in --rates"},
        BadArguments{{"--rates=9600,,19200", "16M"}, "rate '' in --rates"},
        BadArguments{{"--rates=9600,", "16M"}, "rate '' in --rates"},
        BadArguments{{"--rates=9600,0", "16M"}, "rate '0' in --rates"},
        BadArguments{{"--rates=-9600", "16M"}, "rate '-9600' in --rates"},
        BadArguments{{"--rates=9600 ", "16M"}, "rate '9600 ' in --rates"},
        BadArguments{{"--bits", "4", "16M"}, "--bits '4' is not a frame size of 5..10"},
        BadArguments{{"--bits=11", "16M"}, "--bits '11'"}, BadArguments{{"--bits", "8.5", "16M"}, "--bits '8.5'"},
        BadArguments{{"--family", "xmega", "16M"}, "--family 'xmega' is neither classic nor modern"},
        BadArguments{{"--family=Modern", "16M"}, "--family 'Modern'"},
        BadArguments{{"16M", "--family"}, "option --family needs a value"},
        BadArguments{{"--ckdiv8", "--family", "modern", "16M"}, "--ckdiv8 is a fuse of the classic parts"},
        BadArguments{{"--crystals"}, "--crystals needs --rates LIST"},
        BadArguments{{"--crystals", "--rates", "9600", "16M"}, "--crystals ranks clocks and takes no FOSC '16M'"},
        BadArguments{{"--crystals", "--ckdiv8", "--rates", "9600"}, "--ckdiv8 does not go with --crystals"},
        BadArguments{{"--crystals=16X", "--rates", "9600"}, "clock '16X' in --crystals is not a frequency"},
        BadArguments{{"--crystals=16M,,8M", "--rates", "9600"}, "clock '' in --crystals is not a frequency"},
        BadArguments{{"--crystals=", "--rates", "9600"}, "clock '' in --crystals is not a frequency"},
        BadArguments{{"--crystals=200M", "--rates", "9600"}, "clock '200M' in --crystals is outside 1..100000000 Hz"},
        BadArguments{{"--crystals=7.3728001M", "--rates", "9600"},
                     "clock '7.3728001M' in --crystals is not a whole number"},
        BadArguments{{"--crystals=20M/0", "--rates", "9600"},
                     "clock '20M/0' in --crystals: the prescaler after '/' is not a whole number of 1..256"},
        BadArguments{{"--crystals=20M/257", "--rates", "9600"}, "clock '20M/257' in --crystals: the prescaler"},
        BadArguments{{"--crystals=20M/", "--rates", "9600"}, "clock '20M/' in --crystals: the prescaler"},
        BadArguments{{"--crystals=20M/6/2", "--rates", "9600"}, "clock '20M/6/2' in --crystals is not a frequency"},
        // Outside text is printed in a safe form: no terminal control reaches stderr.
        BadArguments{{"16\x1B[2J\n"}, "FOSC '16\\x1B[2J\\x0A' is not a frequency"},
        BadArguments{{"it's"}, "FOSC 'it\\'s' is not a frequency"}));

TEST(TableCommandLineTest, AFailedWriteIsStatusOne) {
  std::ostream broken(nullptr);  // every write fails
  std::ostringstream err;
  EXPECT_EQ(table::Run({"16M"}, broken, err), table::kExitWriteFailed);
  EXPECT_EQ(err.str(), "baudora-table: cannot write the output\n");
}

}  // namespace
