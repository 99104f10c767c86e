// The table of baudora-table: for one clock, every wanted rate in both speeds, the register value
// the usual formula gives next to the one with the least error, and whether that error leaves the
// receiver enough margin. On classic parts the usual value is the UBRR the window shows, on modern
// ones the BAUD the datasheets' formula rounds to. Pure code over the window's arithmetic (calc),
// so tests call it without a process.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/uart_math.h"
#include "table/receiver_margin.h"
#include "table/register_fit.h"

namespace table {

// The presets of the window's rate list, in its order.
inline constexpr std::array<std::int32_t, 13> kWindowRates = {600,   1200,   2400,   4800,   9600,   19200, 38400,
                                                              57600, 115200, 230400, 256000, 460800, 921600};

// The range the window's UBRR box clamps a written value to.
inline constexpr std::int32_t kUbrrBoxMin = 1;
inline constexpr std::int32_t kUbrrBoxMax = 1000000;
// The range of the window's clock box.
inline constexpr std::int32_t kFoscMin = 1;
inline constexpr std::int32_t kFoscMax = 100000000;

struct Request {
  Family family = Family::Classic;
  std::int32_t fosc = 0;  // hertz, kFoscMin..kFoscMax; for the modern family the peripheral clock
  bool ckdiv8 = false;    // classic only
  std::vector<std::int32_t> rates{kWindowRates.begin(), kWindowRates.end()};  // each at least 1
  int bits = 8;                                                               // kMinBits..kMaxBits
};

// One register value and what it gives: on classic parts with the window's arithmetic, on modern
// ones from the exact ratio.
struct Setting {
  std::int32_t value = 0;  // UBRR or BAUD
  calc::Extended realRate = 0;
  calc::Extended error = 0;  // signed, in percent: negative when the real rate is slower
};

struct Row {
  std::int32_t rate = 0;
  bool doubleSpeed = false;
  // What the usual formula gives: the window's UBRR, truncated and clamped to its box (always
  // there), or the datasheets' BAUD, rounded and held to 65535 (empty when out of reach).
  std::optional<Setting> formula;
  std::optional<Setting> best;  // least |error| within the register; empty when the rate is out of reach
  Verdict verdict = Verdict::None;
};

// Two rows a rate, normal speed first, in the order of `request.rates`. CKDIV8 is a classic fuse: a
// modern request with it is refused.
std::vector<Row> ComputeTable(const Request& request);

// Text for a terminal: a short heading, then columns aligned to their widest cell; with `colour`
// the verdicts in the terminal's colours.
std::string FormatText(const Request& request, const std::vector<Row>& rows, bool colour = false);
// A header line, then one line a row; empty best fields where the rate is out of reach.
std::string FormatCsv(const Request& request, const std::vector<Row>& rows);

}  // namespace table
