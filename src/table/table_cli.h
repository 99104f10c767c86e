// The command line of baudora-table: reading the clock, the rate list and the options, and the
// whole run with its exit status, written to streams so that tests need no process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "table/crystal_ranking.h"
#include "table/rate_table.h"

namespace table {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitUsage = 2;

enum class FrequencyError {
  NotANumber,     // neither an integer text nor a decimal with k or M
  NotWholeHertz,  // 7.3728001M: a fraction of a hertz
  OutOfRange,     // outside the clock box's 1..100000000
};

// The clock: the window's integer text rule (spaces, sign, decimal or "$"/"0x" hexadecimal), or
// spaces, a sign, decimal digits with an optional '.' and decimals, then "k"/"K" (x 1000) or "M"
// (x 1000000), as in 16M, 7.3728M, 3686.4k. The value must be whole hertz within 1..100000000.
std::variant<std::int32_t, FrequencyError> ParseFrequency(std::string_view text);

// Comma-separated rates, each by the window's integer text rule and at least 1. The error is the
// first bad entry, quoted for a message.
std::variant<std::vector<std::int32_t>, std::string> ParseRateList(std::string_view text);

// Comma-separated clocks for --crystals, each as ParseFrequency reads it with an optional "/N" for
// a prescaler of 1..kMaxDivider (20M/6). The error is a message for the user.
std::variant<std::vector<Clock>, std::string> ParseClockList(std::string_view text);

struct Options {
  enum class Action { Table, Crystals, Help, Version };
  Action action = Action::Table;
  Request request;            // the table's; for the crystals its family, rates and frame size
  std::vector<Clock> clocks;  // --crystals CLOCKS; empty: the standard list
  bool csv = false;
};

// `args` without the program's name. The error is a message for the user.
std::variant<Options, std::string> ParseArguments(const std::vector<std::string>& args);

// Prints the table (or help, or the version) to `out`, or a message to `err`; returns the status.
// `colour` colours the verdicts of the text, never of the CSV.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool colour = false);

// Whether the output takes colour: only a terminal, and not when NO_COLOR is set to anything but the
// empty text (no-color.org). `noColor` is the variable's value, nullptr when it is not set.
bool UseColour(bool outputIsTerminal, const char* noColor);

// Text from the command line made safe to print: printable ASCII as is, a backslash and every
// other byte as \\ and \xNN, inside single quotes.
std::string Quote(std::string_view text);

}  // namespace table
