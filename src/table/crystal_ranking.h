// Which clock serves a design: for each candidate clock, the worst error over the rates the design
// needs in each speed, with the register value of least error of the chosen family, and the clocks
// ranked best first. The candidates are the standard crystals and the family's internal oscillator
// settings, or the clocks the user lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/receiver_margin.h"
#include "table/register_fit.h"

namespace table {

struct CrystalRequest {
  Family family = Family::Classic;
  std::vector<Clock> clocks;        // empty: StandardClocks(family)
  std::vector<std::int32_t> rates;  // at least one, each at least 1
  int bits = 8;                     // kMinBits..kMaxBits
};

// A clock of the standard list and what gives it.
struct StandardClock {
  Clock clock;
  std::string_view source;  // "crystal", "internal" or "crystal/internal"
};

// The standard crystals and the family's internal oscillator settings from 1 to 24 MHz, one entry a
// clock, slowest first.
std::vector<StandardClock> StandardClocks(Family family);

// The worst of one speed over the rates.
struct Worst {
  std::optional<Ratio> ratio;  // the largest |error|; empty when a rate is out of reach
  std::int32_t rate = 0;       // the rate it falls on (the first of equals), or the first out of reach
  Verdict verdict = Verdict::None;
};

struct RankedClock {
  Clock clock;
  std::string_view source;  // empty for a listed clock the standard list does not have
  Worst normal;
  Worst doubled;
  bool doubleIsBetter = false;
};

// Every clock, best first: by the verdict of its better speed, then by that speed's worst error,
// then by the clock, slower first. The better speed has the better verdict, on equal verdicts the
// smaller worst error, normal speed when they are equal too.
std::vector<RankedClock> RankClocks(const CrystalRequest& request);

// A clock as the command line reads it back: megahertz with the decimals it needs, and "/N" when
// the prescaler does not divide it evenly (7.3728M, 1.2M, 20M/6). The divider is at least 1.
std::string ClockName(Clock clock);

// Text for a terminal as the rate table's; with `colour` the verdicts in the terminal's colours.
std::string FormatCrystalText(const CrystalRequest& request, const std::vector<RankedClock>& ranked,
                              bool colour = false);
std::string FormatCrystalCsv(const std::vector<RankedClock>& ranked);

}  // namespace table
