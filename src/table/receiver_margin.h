// Whether a receiver copes with an error: the datasheets' recommended maximum receiver error for
// the frame size and speed, the same on classic and modern parts, and the verdict against it.
#pragma once

#include <string>
#include <string_view>

#include "table/register_fit.h"

namespace table {

// Frame sizes the receiver limits are known for: data bits plus the parity bit.
inline constexpr int kMinBits = 5;
inline constexpr int kMaxBits = 10;

enum class Verdict {
  Ok,        // |error| at most half the limit
  Marginal,  // within the limit, over half of it
  Bad,       // over the limit
  None,      // the rate is faster than the register reaches
};

// The receiver's recommended maximum error, in tenths of a percent, for `bits` data + parity bits.
int LimitTenths(bool doubleSpeed, int bits);

// "frame of 8 data + parity bits: error limit 2.0 % in normal speed, 1.5 % in double speed", with
// its line end: the heading line of the table and of the crystal ranking.
std::string DescribeLimits(int bits);

// Judged on the exact error, not on its rounded figure: 1.004 % is over half of a 2.0 % limit.
Verdict Judge(const Ratio& ratio, int limitTenths);

const char* VerdictName(Verdict verdict);

// The SGR sequence a terminal shows the verdict in: ok green, marginal yellow, bad and none red.
std::string_view VerdictColour(Verdict verdict);

}  // namespace table
