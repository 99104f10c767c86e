#include "table/rate_table.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "runtime/translate.h"
#include "table/text_columns.h"

namespace table {
namespace {

// The window's own result step, so that the figures match the window digit for digit; the sign is
// the side of the wanted rate that the real rate lies on.
Setting WindowSetting(double clockHz, int samples, std::int32_t ubrr, std::int32_t rate) {
  const calc::Result<calc::RateResult> result = calc::ComputeResult(clockHz, samples, ubrr, std::to_string(rate));
  if (!result) throw std::logic_error("rate table: no result for a valid UBRR and rate");
  const calc::Extended error = result->realRate < rate ? -result->deviation : result->deviation;
  return Setting{ubrr, result->realRate, error};
}

Setting ExactSetting(const Fit& fit, std::int32_t rate) {
  return Setting{fit.value, RealRate(fit.ratio, rate), ErrorPercent(fit.ratio)};
}

Row ClassicRow(const Request& request, std::int32_t rate, bool doubleSpeed) {
  const int samples = doubleSpeed ? kDoubleSamples : kNormalSamples;
  const double clockHz = calc::ClockHz(request.fosc, request.ckdiv8);
  Row row;
  row.rate = rate;
  row.doubleSpeed = doubleSpeed;

  const calc::Result<calc::UbrrResult> computed = calc::ComputeUbrr(clockHz, samples, std::to_string(rate));
  if (!computed) throw std::logic_error("rate table: no UBRR for a valid rate");
  const std::int32_t shown = std::clamp(computed->ubrr, kUbrrBoxMin, kUbrrBoxMax);
  row.formula = WindowSetting(clockHz, samples, shown, rate);

  const std::optional<Fit> best =
      LeastError(Family::Classic, Clock{request.fosc, request.ckdiv8 ? 8 : 1}, doubleSpeed, rate);
  if (best) {
    row.best = WindowSetting(clockHz, samples, best->value, rate);
    row.verdict = Judge(best->ratio, LimitTenths(doubleSpeed, request.bits));
  }
  return row;
}

Row ModernRow(const Request& request, std::int32_t rate, bool doubleSpeed) {
  const Clock clock{request.fosc};
  Row row;
  row.rate = rate;
  row.doubleSpeed = doubleSpeed;
  if (const std::optional<Fit> rounded = RoundedBaud(clock, doubleSpeed, rate)) {
    row.formula = ExactSetting(*rounded, rate);
  }
  if (const std::optional<Fit> best = LeastError(Family::Modern, clock, doubleSpeed, rate)) {
    row.best = ExactSetting(*best, rate);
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

// fosc / 8 has at most three decimals; shown without trailing zeros.
std::string ClockText(const Request& request) {
  if (!request.ckdiv8) return std::to_string(request.fosc);
  std::string text = calc::FormatFixed(static_cast<calc::Extended>(request.fosc) / 8, 3);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// A register value, its real rate and its error; "-" on the terminal and empty in CSV when there is
// none.
void AppendSetting(std::vector<Cell>& cells, const std::optional<Setting>& setting, bool text) {
  if (!setting) {
    cells.insert(cells.end(), 3, Cell{text ? "-" : "", {}});
    return;
  }
  cells.push_back({std::to_string(setting->value), {}});
  cells.push_back({Rate(setting->realRate), {}});
  cells.push_back({Error(setting->error, text), {}});
}

std::vector<Cell> RowCells(const Row& row, bool text) {
  // The aligned text is read by people, in their language; CSV by programs, always in English.
  const auto word = [text](const char* english) { return text ? i18n::Translate(english) : english; };
  std::vector<Cell> cells{{std::to_string(row.rate), {}}, {word(row.doubleSpeed ? N_("double") : N_("normal")), {}}};
  AppendSetting(cells, row.formula, text);
  AppendSetting(cells, row.best, text);
  cells.push_back({word(VerdictName(row.verdict)), VerdictColour(row.verdict)});
  return cells;
}

}  // namespace

std::vector<Row> ComputeTable(const Request& request) {
  if (request.fosc < kFoscMin || request.fosc > kFoscMax) throw std::invalid_argument("rate table: fosc out of range");
  if (request.family == Family::Modern && request.ckdiv8) throw std::invalid_argument("rate table: CKDIV8 is classic");
  LimitTenths(false, request.bits);  // checks the frame size
  const auto computeRow = request.family == Family::Modern ? ModernRow : ClassicRow;
  std::vector<Row> rows;
  rows.reserve(request.rates.size() * 2);
  for (const std::int32_t rate : request.rates) {
    if (rate < 1) throw std::invalid_argument("rate table: rate below 1");
    rows.push_back(computeRow(request, rate, false));
    rows.push_back(computeRow(request, rate, true));
  }
  return rows;
}

std::string FormatText(const Request& request, const std::vector<Row>& rows, bool colour) {
  const bool modern = request.family == Family::Modern;
  std::string out;
  using i18n::Translate;
  const std::string fosc = std::to_string(request.fosc);
  if (modern) {
    out += i18n::Format(
        Translate("modern family, clock %s Hz: BAUD = 64 * clock / (samples * rate), within 64..65535\n"), {fosc});
  } else {
    out += i18n::Format(request.ckdiv8 ? Translate("fosc %s Hz, CKDIV8 on: clock %s Hz\n")
                                       : Translate("fosc %s Hz, CKDIV8 off: clock %s Hz\n"),
                        {fosc, ClockText(request)});
  }
  out += DescribeLimits(request.bits);
  if (modern)
    out += Translate("rounded: the datasheets' formula to the nearest BAUD; least error: the nearest real rate\n");
  out += Translate("verdict on the least error: ok within half the limit, marginal within it, bad beyond it;\n");
  out += modern ? Translate("none: the rate is faster than BAUD 64 gives\n\n")
                : Translate("none: the rate is faster than UBRR 0 gives\n\n");

  const std::string_view value = modern ? "BAUD" : "UBRR";
  const std::string_view real = Translate("real");
  const std::string_view error = Translate("error%");
  const Column columns[] = {
      {Translate("rate")},         {Translate("speed"), true}, {value}, {real}, {error}, {value}, {real}, {error},
      {Translate("verdict"), true}};
  const ColumnGroup groups[] = {{2, modern ? Translate("rounded") : Translate("window")},
                                {5, Translate("least error")}};
  std::vector<std::vector<Cell>> cells;
  cells.reserve(rows.size());
  for (const Row& row : rows) cells.push_back(RowCells(row, true));
  return out + AlignColumns(columns, groups, cells, colour);
}

std::string FormatCsv(const Request& request, const std::vector<Row>& rows) {
  std::string out = request.family == Family::Modern
                        ? "rate,speed,rounded_baud,rounded_rate,rounded_error_percent,best_baud,"
                          "best_rate,best_error_percent,verdict\n"
                        : "rate,speed,window_ubrr,window_rate,window_error_percent,best_ubrr,"
                          "best_rate,best_error_percent,verdict\n";
  for (const Row& row : rows) {
    out += CsvLine(RowCells(row, false));
  }
  return out;
}

}  // namespace table
