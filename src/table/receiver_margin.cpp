#include "table/receiver_margin.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "runtime/int128.h"
#include "runtime/translate.h"

namespace table {

int LimitTenths(bool doubleSpeed, int bits) {
  // Data bits plus parity, 5..10.
  static constexpr std::array<int, 6> kNormal = {30, 25, 20, 20, 15, 15};
  static constexpr std::array<int, 6> kDouble = {25, 20, 15, 15, 15, 10};
  if (bits < kMinBits || bits > kMaxBits) throw std::invalid_argument("rate table: bits outside 5..10");
  const auto index = static_cast<std::size_t>(bits - kMinBits);
  return doubleSpeed ? kDouble[index] : kNormal[index];
}

std::string DescribeLimits(int bits) {
  const auto tenths = [](int value) { return std::to_string(value / 10) + "." + std::to_string(value % 10); };
  return i18n::Format(
      i18n::Translate("frame of %s data + parity bits: error limit %s %% in normal speed, %s %% in double speed\n"),
      {std::to_string(bits), tenths(LimitTenths(false, bits)), tenths(LimitTenths(true, bits))});
}

Verdict Judge(const Ratio& ratio, int limitTenths) {
  const std::int64_t difference =
      ratio.numerator > ratio.denominator ? ratio.numerator - ratio.denominator : ratio.denominator - ratio.numerator;
  // |error| in percent = difference * 100 / denominator; the limit is limitTenths / 10 percent.
  const vcl::Int128 scaledLimit = static_cast<vcl::Int128>(limitTenths) * ratio.denominator;
  if (static_cast<vcl::Int128>(difference) * 1000 > scaledLimit) return Verdict::Bad;
  if (static_cast<vcl::Int128>(difference) * 2000 > scaledLimit) return Verdict::Marginal;
  return Verdict::Ok;
}

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok:
      return N_("ok");
    case Verdict::Marginal:
      return N_("marginal");
    case Verdict::Bad:
      return N_("bad");
    case Verdict::None:
      break;
  }
  return N_("none");
}

std::string_view VerdictColour(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok:
      return "\x1B[32m";
    case Verdict::Marginal:
      return "\x1B[33m";
    case Verdict::Bad:
    case Verdict::None:
      break;
  }
  return "\x1B[31m";
}

}  // namespace table
