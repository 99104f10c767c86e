#include "table/crystal_ranking.h"

#include <algorithm>
#include <compare>
#include <stdexcept>

#include "runtime/translate.h"
#include "table/text_columns.h"

namespace table {
namespace {

// Crystals cut for the UART rates (multiples of 1.8432 MHz and 2.4576 MHz) and the round values
// most boards carry. A modern part without a crystal input takes them from an oscillator module.
constexpr Clock kCrystals[] = {{1000000},  {1843200},  {2000000},  {3686400},  {4000000},  {4915200},  {6000000},
                               {7372800},  {8000000},  {9830400},  {10000000}, {11059200}, {12000000}, {14745600},
                               {16000000}, {18432000}, {20000000}, {22118400}, {24000000}};

// Classic parts: the calibrated RC oscillator at 8 MHz (1 MHz with CKDIV8, as shipped), the older
// parts' 1, 2 and 4 MHz settings, ATtiny13's 9.6 and 4.8 MHz (1.2 MHz with CKDIV8), and the PLL's
// 16 MHz of ATtiny25/45/85 and 261/461/861.
constexpr Clock kClassicInternal[] = {{1000000}, {1200000}, {2000000}, {4000000},
                                      {4800000}, {8000000}, {9600000}, {16000000}};

// Modern parts: OSC20M of tinyAVR 0/1/2 and megaAVR 0 at 16 or 20 MHz, through the prescaler's
// /2, /4, /6 (as shipped: 3.33 MHz) and /8; OSCHF of AVR Dx at 1, 2, 3, 4, 8, 12, 16, 20 and 24 MHz
// (AVR EA's up to 20 MHz).
constexpr Clock kModernInternal[] = {{20000000}, {10000000}, {5000000},  {20000000, 6}, {2500000},
                                     {16000000}, {8000000},  {4000000},  {16000000, 6}, {2000000},
                                     {1000000},  {3000000},  {12000000}, {24000000}};

// hertz / divider against hertz / divider, exactly.
std::strong_ordering CompareClocks(Clock a, Clock b) {
  return std::int64_t{a.hertz} * b.divider <=> std::int64_t{b.hertz} * a.divider;
}

Worst WorstOf(const CrystalRequest& request, Clock clock, bool doubleSpeed) {
  Worst worst;
  for (const std::int32_t rate : request.rates) {
    const std::optional<Fit> fit = LeastError(request.family, clock, doubleSpeed, rate);
    if (!fit) return Worst{std::nullopt, rate, Verdict::None};
    if (!worst.ratio || CompareError(fit->ratio, *worst.ratio) > 0) {
      worst.ratio = fit->ratio;
      worst.rate = rate;
    }
  }
  worst.verdict = Judge(*worst.ratio, LimitTenths(doubleSpeed, request.bits));
  return worst;
}

// Better first: the verdict, then the size of the error.
std::weak_ordering CompareWorst(const Worst& a, const Worst& b) {
  if (a.verdict != b.verdict) return a.verdict <=> b.verdict;
  if (!a.ratio || !b.ratio) return std::weak_ordering::equivalent;  // both out of reach
  return CompareError(*a.ratio, *b.ratio);
}

const Worst& Better(const RankedClock& ranked) { return ranked.doubleIsBetter ? ranked.doubled : ranked.normal; }

std::string_view SourceOf(Family family, Clock clock) {
  for (const StandardClock& standard : StandardClocks(family)) {
    if (CompareClocks(standard.clock, clock) == 0) return standard.source;
  }
  return {};
}

// --- Text -----------------------------------------------------------------------------------------

// The clock in hertz with the decimals it needs, up to three.
std::string ClockHertz(Clock clock) {
  if (clock.hertz % clock.divider == 0) return std::to_string(clock.hertz / clock.divider);
  std::string text = calc::FormatFixed(static_cast<calc::Extended>(clock.hertz) / clock.divider, 3);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::vector<Cell> RowCells(const RankedClock& ranked, bool text) {
  const std::string empty = text ? "-" : "";
  std::vector<Cell> cells;
  cells.push_back({ClockName(ranked.clock), {}});
  if (!text) cells.push_back({ClockHertz(ranked.clock), {}});
  // The aligned text is read by people, in their language; CSV by programs, always in English.
  const auto word = [text](const char* english) { return text ? i18n::Translate(english) : english; };
  cells.push_back({ranked.source.empty() ? empty : std::string(word(std::string(ranked.source).c_str())), {}});
  cells.push_back({word(ranked.doubleIsBetter ? N_("double") : N_("normal")), {}});
  for (const Worst* worst : {&ranked.normal, &ranked.doubled}) {
    std::string figure = empty;
    if (worst->ratio) {
      const calc::Extended error = ErrorPercent(*worst->ratio);
      figure = calc::FormatFixed(error, 2);
      if (text && error > 0 && figure != "0.00") figure.insert(0, "+");
    }
    cells.push_back({figure, {}});
    cells.push_back({std::to_string(worst->rate), {}});
    cells.push_back({word(VerdictName(worst->verdict)), VerdictColour(worst->verdict)});
  }
  return cells;
}

}  // namespace

std::vector<StandardClock> StandardClocks(Family family) {
  std::vector<StandardClock> clocks;
  for (const Clock clock : kCrystals) clocks.push_back({clock, N_("crystal")});
  const auto addInternal = [&clocks](Clock clock) {
    for (StandardClock& known : clocks) {
      if (CompareClocks(known.clock, clock) != 0) continue;
      if (known.source == "crystal") known.source = N_("crystal/internal");
      return;
    }
    clocks.push_back({clock, N_("internal")});
  };
  if (family == Family::Modern) {
    for (const Clock clock : kModernInternal) addInternal(clock);
  } else {
    for (const Clock clock : kClassicInternal) addInternal(clock);
  }
  std::stable_sort(clocks.begin(), clocks.end(),
                   [](const StandardClock& a, const StandardClock& b) { return CompareClocks(a.clock, b.clock) < 0; });
  return clocks;
}

std::vector<RankedClock> RankClocks(const CrystalRequest& request) {
  if (request.rates.empty()) throw std::invalid_argument("crystal ranking: no rates");
  LimitTenths(false, request.bits);  // checks the frame size
  std::vector<RankedClock> ranked;
  const auto rank = [&](Clock clock, std::string_view source) {
    RankedClock entry{clock, source, WorstOf(request, clock, false), WorstOf(request, clock, true)};
    entry.doubleIsBetter = CompareWorst(entry.doubled, entry.normal) < 0;
    ranked.push_back(entry);
  };
  if (request.clocks.empty()) {
    for (const StandardClock& standard : StandardClocks(request.family)) rank(standard.clock, standard.source);
  } else {
    for (const Clock clock : request.clocks) rank(clock, SourceOf(request.family, clock));
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const RankedClock& a, const RankedClock& b) {
    const std::weak_ordering order = CompareWorst(Better(a), Better(b));
    return order != 0 ? order < 0 : CompareClocks(a.clock, b.clock) < 0;
  });
  return ranked;
}

std::string ClockName(Clock clock) {
  if (clock.hertz % clock.divider == 0) clock = Clock{clock.hertz / clock.divider, 1};
  std::string text = std::to_string(clock.hertz / 1000000);
  const std::int32_t micro = clock.hertz % 1000000;
  if (micro != 0) {
    std::string decimals = std::to_string(1000000 + micro).substr(1);
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += "." + decimals;
  }
  text += "M";
  if (clock.divider != 1) text += "/" + std::to_string(clock.divider);
  return text;
}

std::string FormatCrystalText(const CrystalRequest& request, const std::vector<RankedClock>& ranked, bool colour) {
  const bool modern = request.family == Family::Modern;
  std::string rates;
  for (const std::int32_t rate : request.rates) rates += (rates.empty() ? "" : ", ") + std::to_string(rate);
  using i18n::Translate;
  std::string out = i18n::Format(modern ? Translate("modern family, BAUD with the least error for %s baud\n")
                                        : Translate("classic family, UBRR with the least error for %s baud\n"),
                                 {rates});
  out += DescribeLimits(request.bits);
  out += Translate("worst: the largest error over the rates, at the rate shown; its verdict: ok within half\n");
  out += modern ? Translate("the limit, marginal within it, bad beyond it; none: a rate is faster than BAUD 64 gives\n")
                : Translate("the limit, marginal within it, bad beyond it; none: a rate is faster than UBRR 0 gives\n");
  out += Translate("best first: the better speed's verdict, then its worst error, then the slower clock;\n");
  out += Translate("the clocks count as exact: an oscillator's own tolerance comes on top\n\n");

  const std::string_view worst = Translate("worst%");
  const std::string_view at = Translate("at");
  const std::string_view verdict = Translate("verdict");
  const Column columns[] = {{Translate("clock"), true},
                            {Translate("source"), true},
                            {Translate("better"), true},
                            {worst},
                            {at},
                            {verdict, true},
                            {worst},
                            {at},
                            {verdict, true}};
  const ColumnGroup groups[] = {{3, Translate("normal")}, {6, Translate("double")}};
  std::vector<std::vector<Cell>> cells;
  cells.reserve(ranked.size());
  for (const RankedClock& entry : ranked) cells.push_back(RowCells(entry, true));
  return out + AlignColumns(columns, groups, cells, colour);
}

std::string FormatCrystalCsv(const std::vector<RankedClock>& ranked) {
  std::string out =
      "clock,clock_hz,source,better_speed,normal_worst_error_percent,normal_worst_rate,normal_verdict,"
      "double_worst_error_percent,double_worst_rate,double_verdict\n";
  for (const RankedClock& entry : ranked) {
    out += CsvLine(RowCells(entry, false));
  }
  return out;
}

}  // namespace table
