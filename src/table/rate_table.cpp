#include "table/rate_table.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace table {
namespace {

// The window's own result step, so that the figures match the window digit for digit; the sign is
// the side of the wanted rate that the real rate lies on.
Setting MakeSetting(double clockHz, int samples, std::int32_t ubrr, std::int32_t rate) {
  const calc::Result<calc::RateResult> result = calc::ComputeResult(clockHz, samples, ubrr, std::to_string(rate));
  if (!result) throw std::logic_error("rate table: no result for a valid UBRR and rate");
  const calc::Extended error = result->realRate < rate ? -result->deviation : result->deviation;
  return Setting{ubrr, result->realRate, error};
}

Row ComputeRow(const Request& request, std::int32_t rate, bool doubleSpeed) {
  const int samples = doubleSpeed ? kDoubleSamples : kNormalSamples;
  const double clockHz = calc::ClockHz(request.fosc, request.ckdiv8);
  Row row;
  row.rate = rate;
  row.doubleSpeed = doubleSpeed;

  const calc::Result<calc::UbrrResult> computed = calc::ComputeUbrr(clockHz, samples, std::to_string(rate));
  if (!computed) throw std::logic_error("rate table: no UBRR for a valid rate");
  const std::int32_t shown = std::clamp(computed->ubrr, kUbrrBoxMin, kUbrrBoxMax);
  row.window = MakeSetting(clockHz, samples, shown, rate);

  const std::optional<Fit> best =
      LeastError(Family::Classic, Clock{request.fosc, request.ckdiv8 ? 8 : 1}, doubleSpeed, rate);
  if (best) {
    row.best = MakeSetting(clockHz, samples, best->value, rate);
    row.verdict = Judge(best->ratio, LimitTenths(doubleSpeed, request.bits));
  }
  return row;
}

// --- Text -----------------------------------------------------------------------------------------

std::string Rate(calc::Extended value) { return calc::FormatFixed(value, 1); }

// Two decimals, with a '+' before a positive figure on the terminal so that the side shows at once.
std::string Error(calc::Extended value, bool plusSign) {
  std::string text = calc::FormatFixed(value, 2);
  if (plusSign && value > 0 && text != "0.00") text.insert(0, "+");
  return text;
}

std::string Tenths(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

// fosc / 8 has at most three decimals; shown without trailing zeros.
std::string ClockText(const Request& request) {
  if (!request.ckdiv8) return std::to_string(request.fosc);
  std::string text = calc::FormatFixed(static_cast<calc::Extended>(request.fosc) / 8, 3);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

constexpr std::size_t kColumns = 9;
using Cells = std::array<std::string, kColumns>;

Cells RowCells(const Row& row, bool text) {
  const std::string empty = text ? "-" : "";
  Cells cells{std::to_string(row.rate),
              row.doubleSpeed ? "double" : "normal",
              std::to_string(row.window.ubrr),
              Rate(row.window.realRate),
              Error(row.window.error, text),
              empty,
              empty,
              empty,
              VerdictName(row.verdict)};
  if (row.best) {
    cells[5] = std::to_string(row.best->ubrr);
    cells[6] = Rate(row.best->realRate);
    cells[7] = Error(row.best->error, text);
  }
  return cells;
}

std::string TrimRight(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::vector<Row> ComputeTable(const Request& request) {
  if (request.fosc < kFoscMin || request.fosc > kFoscMax) throw std::invalid_argument("rate table: fosc out of range");
  LimitTenths(false, request.bits);  // checks the frame size
  std::vector<Row> rows;
  rows.reserve(request.rates.size() * 2);
  for (const std::int32_t rate : request.rates) {
    if (rate < 1) throw std::invalid_argument("rate table: rate below 1");
    rows.push_back(ComputeRow(request, rate, false));
    rows.push_back(ComputeRow(request, rate, true));
  }
  return rows;
}

std::string FormatText(const Request& request, const std::vector<Row>& rows) {
  std::string out = "fosc " + std::to_string(request.fosc) + " Hz, CKDIV8 " + (request.ckdiv8 ? "on" : "off") +
                    ": clock " + ClockText(request) + " Hz\n";
  out += "frame of " + std::to_string(request.bits) + " data + parity bits: error limit " +
         Tenths(LimitTenths(false, request.bits)) + " % in normal speed, " + Tenths(LimitTenths(true, request.bits)) +
         " % in double speed\n";
  out +=
      "verdict on the least error: ok within half the limit, marginal within it, bad beyond it;\n"
      "none: the rate is faster than UBRR 0 gives\n\n";

  const Cells header{"rate", "speed", "UBRR", "real", "error%", "UBRR", "real", "error%", "verdict"};
  // Words left, figures right.
  constexpr std::array<bool, kColumns> kLeft = {false, true, false, false, false, false, false, false, true};
  std::vector<Cells> lines{header};
  for (const Row& row : rows) lines.push_back(RowCells(row, true));
  std::array<std::size_t, kColumns> width{};
  for (const Cells& cells : lines) {
    for (std::size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], cells[c].size());
  }

  const std::string gap = "  ";
  // The group titles stand over the first column of each group.
  std::string groups(width[0] + gap.size() + width[1] + gap.size(), ' ');
  groups += "window";
  groups.resize(groups.size() - 6 + width[2] + width[3] + width[4] + 3 * gap.size(), ' ');
  groups += "least error";
  out += TrimRight(groups) + "\n";

  for (const Cells& cells : lines) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c > 0) line += gap;
      const std::string pad(width[c] - cells[c].size(), ' ');
      line += kLeft[c] ? cells[c] + pad : pad + cells[c];
    }
    out += TrimRight(line) + "\n";
  }
  return out;
}

std::string FormatCsv(const std::vector<Row>& rows) {
  std::string out =
      "rate,speed,window_ubrr,window_rate,window_error_percent,best_ubrr,best_rate,best_error_percent,verdict\n";
  for (const Row& row : rows) {
    const Cells cells = RowCells(row, false);
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c > 0) out += ',';
      out += cells[c];
    }
    out += '\n';
  }
  return out;
}

}  // namespace table
