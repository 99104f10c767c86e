#include "table/table_cli.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>

#include "runtime/translate.h"

#ifndef BAUDORA_VERSION
#error "BAUDORA_VERSION must be defined by the build"
#endif

namespace table {
namespace {

constexpr const char* kUsage =
    N_("Usage: baudora-table [--family classic|modern] [--ckdiv8] [--rates LIST] [--bits N] [--csv] FOSC\n"
       "       baudora-table --crystals[=CLOCKS] --rates LIST [--family classic|modern] [--bits N] [--csv]\n"
       "For the oscillator frequency FOSC, every rate of the window's list (or of LIST) in normal and\n"
       "double speed: the register value the usual formula gives and the one with the least error, the\n"
       "real rate and the signed error of each, and a verdict on the receiver's margin for the least error.\n"
       "With --crystals, for each clock the worst error over LIST in each speed and its verdict, best first.\n"
       "\n"
       "  FOSC             hertz, 1..100000000: 16000000, $F42400, 16M, 7.3728M, 3686.4k\n"
       "  --family NAME    classic (default): UBRR 0..4095, the window's UBRR beside the least error;\n"
       "                   modern (tinyAVR 0/1/2, megaAVR 0, AVR Dx/Ex): BAUD 64..65535, the datasheets'\n"
       "                   rounded BAUD beside the least error; FOSC is then the peripheral clock\n"
       "  --ckdiv8         the clock is FOSC divided by 8 (classic only)\n"
       "  --rates LIST     comma-separated rates instead of the window's list, e.g. 9600,31250,115200\n"
       "  --bits N         data bits plus the parity bit of the frame, 5..10 (default 8)\n"
       "  --crystals       rank the standard crystals and the family's internal oscillator settings\n"
       "                   from 1 to 24 MHz, or the comma-separated CLOCKS (as FOSC, with /N for a\n"
       "                   prescaler of 1..256: 7.3728M,20M/6): by the verdict of the better speed,\n"
       "                   then its worst error, then the slower clock\n"
       "  --csv            comma-separated values with a header line instead of aligned text\n"
       "  --help           this text\n"
       "  --version        the version\n"
       "\n"
       "Exit status: 0 done, 1 the output could not be written, 2 a bad FOSC or option.\n");

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// At most 9 digits, so the value fits with room to scale by 10^6.
std::int64_t DigitsValue(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::int64_t PowerOfTen(std::size_t exponent) {
  std::int64_t value = 1;
  while (exponent-- > 0) value *= 10;
  return value;
}

// The mantissa of a k/M text: spaces, a sign, digits, and a '.' with decimals if any.
std::variant<std::int64_t, FrequencyError> ScaledDecimal(std::string_view text, std::size_t exponent) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return FrequencyError::NotANumber;
  text.remove_prefix(start);
  const bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);

  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (!AllDigits(whole) || (point != std::string_view::npos && !AllDigits(fraction))) {
    return FrequencyError::NotANumber;
  }
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);  // npos + 1 is 0: all zeros go
  if (fraction.size() > exponent) return FrequencyError::NotWholeHertz;
  if (whole.size() > 9) return FrequencyError::OutOfRange;  // 10^9 k is far beyond any clock

  const std::int64_t value =
      DigitsValue(whole) * PowerOfTen(exponent) + DigitsValue(fraction) * PowerOfTen(exponent - fraction.size());
  return negative ? -value : value;
}

// `quoted` names the text, as in "FOSC '16X'".
std::string FrequencyMessage(const std::string& quoted, FrequencyError error) {
  switch (error) {
    case FrequencyError::NotWholeHertz:
      return i18n::Format(i18n::Translate("%s is not a whole number of hertz"), {quoted});
    case FrequencyError::OutOfRange:
      return i18n::Format(i18n::Translate("%s is outside 1..100000000 Hz"), {quoted});
    case FrequencyError::NotANumber:
      break;
  }
  return i18n::Format(
      i18n::Translate("%s is not a frequency: give hertz (16000000) or a decimal with k or M (16M, 7.3728M, 3686.4k)"),
      {quoted});
}

// An argument that starts with '-' and is no negative number is meant as an option.
bool LooksLikeOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

}  // namespace

std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      quoted += '\\';
      quoted += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    }
  }
  quoted += '\'';
  return quoted;
}

std::variant<std::int32_t, FrequencyError> ParseFrequency(std::string_view text) {
  std::size_t exponent = 0;
  if (!text.empty()) {
    const char suffix = text.back();
    if (suffix == 'k' || suffix == 'K') exponent = 3;
    if (suffix == 'M') exponent = 6;  // not 'm': that would read as milli
  }

  std::int64_t value = 0;
  if (exponent == 0) {
    const std::optional<std::int32_t> integer = calc::ParseInteger(text);
    if (!integer) return FrequencyError::NotANumber;
    value = *integer;
  } else {
    const std::variant<std::int64_t, FrequencyError> scaled = ScaledDecimal(text.substr(0, text.size() - 1), exponent);
    if (const auto* error = std::get_if<FrequencyError>(&scaled)) return *error;
    value = std::get<std::int64_t>(scaled);
  }
  if (value < kFoscMin || value > kFoscMax) return FrequencyError::OutOfRange;
  return static_cast<std::int32_t>(value);
}

std::variant<std::vector<std::int32_t>, std::string> ParseRateList(std::string_view text) {
  std::vector<std::int32_t> rates;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    const std::optional<std::int32_t> rate = calc::ParseInteger(entry);
    if (!rate || *rate < 1) {
      return i18n::Format(i18n::Translate("rate %s in --rates is not a whole number of at least 1"), {Quote(entry)});
    }
    rates.push_back(*rate);
    if (comma == std::string_view::npos) return rates;
    text.remove_prefix(comma + 1);
  }
}

std::variant<std::vector<Clock>, std::string> ParseClockList(std::string_view text) {
  std::vector<Clock> clocks;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    const std::string quoted = i18n::Format(i18n::Translate("clock %s in --crystals"), {Quote(entry)});
    const std::size_t slash = entry.rfind('/');
    const std::variant<std::int32_t, FrequencyError> hertz = ParseFrequency(entry.substr(0, slash));
    if (const auto* error = std::get_if<FrequencyError>(&hertz)) return FrequencyMessage(quoted, *error);
    Clock clock{std::get<std::int32_t>(hertz)};
    if (slash != std::string_view::npos) {
      const std::optional<std::int32_t> divider = calc::ParseInteger(entry.substr(slash + 1));
      if (!divider || *divider < 1 || *divider > kMaxDivider) {
        return i18n::Format(i18n::Translate("%s: the prescaler after '/' is not a whole number of 1..256"), {quoted});
      }
      clock.divider = *divider;
    }
    clocks.push_back(clock);
    if (comma == std::string_view::npos) return clocks;
    text.remove_prefix(comma + 1);
  }
}

std::variant<Options, std::string> ParseArguments(const std::vector<std::string>& args) {
  Options options;
  std::optional<std::string> fosc;
  bool optionsEnded = false;
  bool ratesGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || !LooksLikeOption(arg)) {
      if (fosc) return i18n::Format(i18n::Translate("more than one FOSC: %s and %s"), {Quote(*fosc), Quote(arg)});
      fosc = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    // --name or --name=value; a value an option needs may also be the next argument.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) value = arg.substr(equals + 1);
    const bool takesValue = name == "--rates" || name == "--bits" || name == "--family";
    if (name == "--help" || name == "-h" || name == "--version" || name == "--ckdiv8" || name == "--csv") {
      if (value) return i18n::Format(i18n::Translate("option %s takes no value"), {name});
    } else if (takesValue) {
      if (!value) {
        if (i + 1 == args.size()) return i18n::Format(i18n::Translate("option %s needs a value"), {name});
        value = args[++i];
      }
    } else if (name == "--crystals") {
      // Its list is optional: --crystals=CLOCKS, or the next argument unless that is an option.
      if (!value && i + 1 < args.size() && !LooksLikeOption(args[i + 1])) value = args[++i];
    } else {
      return i18n::Format(i18n::Translate("unknown option %s"), {Quote(arg)});
    }

    if (name == "--help" || name == "-h") {
      options.action = Options::Action::Help;
      return options;
    }
    if (name == "--version") {
      options.action = Options::Action::Version;
      return options;
    }
    if (name == "--ckdiv8") options.request.ckdiv8 = true;
    if (name == "--csv") options.csv = true;
    if (name == "--rates") {
      auto rates = ParseRateList(*value);
      if (auto* message = std::get_if<std::string>(&rates)) return std::move(*message);
      options.request.rates = std::get<std::vector<std::int32_t>>(std::move(rates));
      ratesGiven = true;
    }
    if (name == "--crystals") {
      options.action = Options::Action::Crystals;
      options.clocks.clear();
      if (value) {
        auto clocks = ParseClockList(*value);
        if (auto* message = std::get_if<std::string>(&clocks)) return std::move(*message);
        options.clocks = std::get<std::vector<Clock>>(std::move(clocks));
      }
    }
    if (name == "--bits") {
      const std::optional<std::int32_t> bits = calc::ParseInteger(*value);
      if (!bits || *bits < kMinBits || *bits > kMaxBits) {
        return i18n::Format(i18n::Translate("--bits %s is not a frame size of 5..10 data + parity bits"),
                            {Quote(*value)});
      }
      options.request.bits = *bits;
    }
    if (name == "--family") {
      if (*value == "classic") {
        options.request.family = Family::Classic;
      } else if (*value == "modern") {
        options.request.family = Family::Modern;
      } else {
        return i18n::Format(i18n::Translate("--family %s is neither classic nor modern"), {Quote(*value)});
      }
    }
  }
  if (options.request.family == Family::Modern && options.request.ckdiv8) {
    return std::string(
        i18n::Translate("--ckdiv8 is a fuse of the classic parts; give a modern part's peripheral clock as FOSC"));
  }
  if (options.action == Options::Action::Crystals) {
    if (fosc) {
      return i18n::Format(
          i18n::Translate("--crystals ranks clocks and takes no FOSC %s: list clocks as --crystals=CLOCKS"),
          {Quote(*fosc)});
    }
    if (options.request.ckdiv8) {
      return std::string(i18n::Translate("--ckdiv8 does not go with --crystals: list a clock as FREQ/8"));
    }
    if (!ratesGiven)
      return std::string(i18n::Translate("--crystals needs --rates LIST, the rates the design must serve"));
    return options;
  }

  if (!fosc) return std::string(i18n::Translate("FOSC, the oscillator frequency, is missing"));
  const std::variant<std::int32_t, FrequencyError> frequency = ParseFrequency(*fosc);
  if (const auto* error = std::get_if<FrequencyError>(&frequency)) {
    return FrequencyMessage(i18n::Format(i18n::Translate("FOSC %s"), {Quote(*fosc)}), *error);
  }
  options.request.fosc = std::get<std::int32_t>(frequency);
  return options;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool colour) {
  const std::variant<Options, std::string> parsed = ParseArguments(args);
  if (const auto* message = std::get_if<std::string>(&parsed)) {
    err << i18n::Format(i18n::Translate("baudora-table: %s\nTry 'baudora-table --help'.\n"), {*message});
    return kExitUsage;
  }
  const Options& options = std::get<Options>(parsed);
  switch (options.action) {
    case Options::Action::Help:
      out << i18n::Translate(kUsage);
      break;
    case Options::Action::Version:
      out << "baudora-table " BAUDORA_VERSION "\n";
      break;
    case Options::Action::Crystals: {
      const CrystalRequest request{options.request.family, options.clocks, options.request.rates, options.request.bits};
      const std::vector<RankedClock> ranked = RankClocks(request);
      out << (options.csv ? FormatCrystalCsv(ranked) : FormatCrystalText(request, ranked, colour));
      break;
    }
    case Options::Action::Table: {
      const std::vector<Row> rows = ComputeTable(options.request);
      out << (options.csv ? FormatCsv(options.request, rows) : FormatText(options.request, rows, colour));
      break;
    }
  }
  out.flush();
  if (!out) {
    err << i18n::Translate("baudora-table: cannot write the output\n");
    return kExitWriteFailed;
  }
  return kExitOk;
}

bool UseColour(bool outputIsTerminal, const char* noColor) {
  return outputIsTerminal && (noColor == nullptr || *noColor == '\0');
}

}  // namespace table
