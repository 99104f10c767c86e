// baudora-table's command line is outside text: any arguments must either be refused with a
// message and status 2 or give a table whose every row keeps the register's and the boxes' ranges.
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
  const std::string csv = table::FormatCsv(request, rows);
  std::size_t lines = 0;
  for (const char c : csv) lines += c == '\n' ? 1 : 0;
  Check(lines == rows.size() + 1);
  table::FormatText(request, rows);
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
