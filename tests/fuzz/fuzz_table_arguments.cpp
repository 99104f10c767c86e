// baudora-table's command line is outside text: any arguments must either be refused with a
// message and status 2 or give a table whose every row keeps the register's and the boxes' ranges,
// or a ranking of clocks in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "table/rate_table.h"
#include "table/table_cli.h"

namespace {

void Check(bool invariant) {
  if (!invariant) __builtin_trap();
}

void CheckQuoted(const std::string& text) {
  for (const char c : text) Check(c == '\n' || (c >= 0x20 && c < 0x7F));
}

// The text without its SGR sequences (ESC [ ... m).
std::string WithoutColour(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1B') {
      i = text.find('m', i);
      Check(i != std::string::npos);
      continue;
    }
    plain += text[i];
  }
  return plain;
}

// Colour only wraps what the plain text shows.
void CheckColour(const std::string& plain, const std::string& coloured) {
  Check(plain.find('\x1B') == std::string::npos);
  Check(WithoutColour(coloured) == plain);
}

// A header and `rows` lines, each with as many fields as the header.
void CheckCsv(const std::string& csv, std::size_t rows) {
  std::size_t lines = 0;
  std::size_t commas = 0;
  std::size_t headerCommas = 0;
  for (const char c : csv) {
    if (c == ',') ++commas;
    if (c != '\n') continue;
    if (lines == 0) headerCommas = commas;
    Check(commas == headerCommas);
    commas = 0;
    ++lines;
  }
  Check(lines == rows + 1 && !csv.empty() && csv.back() == '\n');
}

// At most three rates a run, so that the default list does not make every valid clock 13 times dearer.
void CheckTable(table::Request request) {
  if (request.rates.size() > 3) request.rates.resize(3);
  const std::vector<table::Row> rows = table::ComputeTable(request);
  Check(rows.size() == request.rates.size() * 2);
  const bool modern = request.family == table::Family::Modern;
  const std::int32_t low = modern ? table::kBaudRegisterMin : 0;
  const std::int32_t high = modern ? table::kBaudRegisterMax : table::kUbrrRegisterMax;
  for (const table::Row& row : rows) {
    if (modern) {
      // The rounded BAUD and the least error are out of reach together.
      Check(row.formula.has_value() == row.best.has_value());
      if (row.formula) Check(row.formula->value >= low && row.formula->value <= high);
    } else {
      Check(row.formula.has_value());
      Check(row.formula->value >= table::kUbrrBoxMin && row.formula->value <= table::kUbrrBoxMax);
    }
    Check(row.best.has_value() == (row.verdict != table::Verdict::None));
    if (row.best) Check(row.best->value >= low && row.best->value <= high);
  }
  CheckCsv(table::FormatCsv(request, rows), rows.size());
  CheckColour(table::FormatText(request, rows), table::FormatText(request, rows, true));
}

// The same three rates at most, for every listed or standard clock.
void CheckRanking(const table::Options& options) {
  table::CrystalRequest request{options.request.family, options.clocks, options.request.rates, options.request.bits};
  if (request.rates.size() > 3) request.rates.resize(3);
  const std::vector<table::RankedClock> ranked = table::RankClocks(request);
  Check(ranked.size() ==
        (request.clocks.empty() ? table::StandardClocks(request.family).size() : request.clocks.size()));
  const auto better = [](const table::RankedClock& entry) {
    return entry.doubleIsBetter ? entry.doubled : entry.normal;
  };
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const table::RankedClock& entry = ranked[i];
    for (const table::Worst* worst : {&entry.normal, &entry.doubled}) {
      Check(worst->ratio.has_value() == (worst->verdict != table::Verdict::None));
    }
    Check(better(entry).verdict <= (entry.doubleIsBetter ? entry.normal : entry.doubled).verdict);
    if (i > 0) Check(better(ranked[i - 1]).verdict <= better(entry).verdict);
  }
  CheckCsv(table::FormatCrystalCsv(ranked), ranked.size());
  CheckColour(table::FormatCrystalText(request, ranked), table::FormatCrystalText(request, ranked, true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The arguments, separated by NUL bytes as the system hands them over.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    args.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }

  const std::variant<std::int32_t, table::FrequencyError> fosc = table::ParseFrequency(args.front());
  if (const auto* hertz = std::get_if<std::int32_t>(&fosc))
    Check(*hertz >= table::kFoscMin && *hertz <= table::kFoscMax);

  const std::variant<table::Options, std::string> parsed = table::ParseArguments(args);
  if (const auto* options = std::get_if<table::Options>(&parsed)) {
    if (options->action == table::Options::Action::Table) {
      CheckTable(options->request);
      return 0;
    }
    if (options->action == table::Options::Action::Crystals) {
      CheckRanking(*options);
      return 0;
    }
  }

  // Refused arguments, help and version.
  std::ostringstream out;
  std::ostringstream err;
  const int status = table::Run(args, out, err);
  Check(status == table::kExitOk || status == table::kExitUsage);
  Check((status == table::kExitOk) == std::holds_alternative<table::Options>(parsed));
  CheckQuoted(err.str());
  return 0;
}
