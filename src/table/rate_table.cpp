#include "table/rate_table.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "runtime/int128.h"

namespace table {
namespace {

// Products of two 50-bit divisors; exact, so that the choice between two UBRRs and the verdict do
// not hang on the last bit of a floating-point error.
using Wide = vcl::Int128;

constexpr int kNormalSamples = 16;
constexpr int kDoubleSamples = 8;

// The divisor of the oscillator per step of UBRR: the real rate for UBRR u is
// fosc / (perStep * (u + 1)), so the exact error is fosc / (perStep * (u + 1)) - 1. At most
// 8 * 16 * (2^31 - 1), below 2^38; times 4096 below 2^50.
std::int64_t PerStep(const Request& request, int samples, std::int32_t rate) {
  return std::int64_t{request.ckdiv8 ? 8 : 1} * samples * rate;
}

// The UBRR within 0..4095 whose rate lies nearest the wanted one in relative terms, or nothing when
// even UBRR 0 is slower than the wanted rate (the exact UBRR would be negative).
std::optional<std::int32_t> BestUbrr(std::int64_t fosc, std::int64_t perStep) {
  if (fosc < perStep) return std::nullopt;
  // The error falls as UBRR grows, so the best is one of the two values around the exact one.
  const std::int64_t below = fosc / perStep - 1;  // its rate is at or above the wanted one
  if (below >= kUbrrRegisterMax) return kUbrrRegisterMax;
  const std::int64_t dBelow = perStep * (below + 1);
  const std::int64_t dAbove = perStep * (below + 2);  // its rate is below the wanted one
  // |error| = |fosc - d| / d; compared crosswise. A tie keeps the lower UBRR, which is also what
  // truncation gives: with two equal errors, agree with the window.
  const Wide errorBelow = static_cast<Wide>(fosc - dBelow) * dAbove;
  const Wide errorAbove = static_cast<Wide>(dAbove - fosc) * dBelow;
  return static_cast<std::int32_t>(errorBelow <= errorAbove ? below : below + 1);
}

// Judged on the exact error, not on its rounded figure: 1.004 % is over half of a 2.0 % limit.
Verdict Judge(std::int64_t fosc, std::int64_t divisor, int limitTenths) {
  const std::int64_t difference = fosc > divisor ? fosc - divisor : divisor - fosc;
  // |error| in percent = difference * 100 / divisor; the limit is limitTenths / 10 percent.
  const Wide scaledLimit = static_cast<Wide>(limitTenths) * divisor;
  if (static_cast<Wide>(difference) * 1000 > scaledLimit) return Verdict::Bad;
  if (static_cast<Wide>(difference) * 2000 > scaledLimit) return Verdict::Marginal;
  return Verdict::Ok;
}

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

  const std::int64_t perStep = PerStep(request, samples, rate);
  const std::optional<std::int32_t> best = BestUbrr(request.fosc, perStep);
  if (best) {
    row.best = MakeSetting(clockHz, samples, *best, rate);
    row.verdict = Judge(request.fosc, perStep * (*best + 1), LimitTenths(doubleSpeed, request.bits));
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

int LimitTenths(bool doubleSpeed, int bits) {
  // Data bits plus parity, 5..10.
  static constexpr std::array<int, 6> kNormal = {30, 25, 20, 20, 15, 15};
  static constexpr std::array<int, 6> kDouble = {25, 20, 15, 15, 15, 10};
  if (bits < kMinBits || bits > kMaxBits) throw std::invalid_argument("rate table: bits outside 5..10");
  const auto index = static_cast<std::size_t>(bits - kMinBits);
  return doubleSpeed ? kDouble[index] : kNormal[index];
}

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

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok:
      return "ok";
    case Verdict::Marginal:
      return "marginal";
    case Verdict::Bad:
      return "bad";
    case Verdict::None:
      break;
  }
  return "none";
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
