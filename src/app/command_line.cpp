#include "app/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/version_record.h"
#include "runtime/translate.h"
#include "runtime/utf8.h"

namespace baudora {

namespace {

constexpr const char* kUsage =
    N_("Usage: baudora [--help | --version]\n"
       "Works out the UART baud-rate settings of AVR microcontrollers: the UBRR value for a clock\n"
       "and a wanted rate, the rate it really gives and the deviation. Without arguments it opens\n"
       "its window on the X display named by DISPLAY.\n"
       "\n"
       "  -h, --help  this text\n"
       "  --version   the version\n");

// Length of the well-formed UTF-8 character at the start of `s`, 0 when there is none. C1 control
// characters (U+0080..U+009F) count as none: some terminals obey them.
std::size_t PrintableSequence(std::string_view s) {
  const platform::utf8::Decoded ch = platform::utf8::DecodeFirst(s);
  if (!ch.valid || (ch.code >= 0x80 && ch.code <= 0x9F)) return 0;
  return ch.length;
}

// An argument as it may be shown on a terminal: control characters and bytes that are no text
// become \xNN, so that an argument cannot steer the terminal.
std::string Printable(std::string_view arg) {
  std::string out;
  while (!arg.empty()) {
    const auto c = static_cast<unsigned char>(arg[0]);
    std::size_t take = 1;
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else if (c >= 0x80 && (take = PrintableSequence(arg)) != 0) {
      out.append(arg.substr(0, take));
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
      take = 1;
    }
    arg.remove_prefix(take);
  }
  return out;
}

}  // namespace

std::optional<int> HandleCommandLine(std::span<const char* const> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return std::nullopt;
  bool help = false;
  for (const char* raw : args) {
    const std::string_view arg = raw ? raw : "";
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg != "--version") {
      const char* message =
          arg.starts_with('-')
              ? i18n::Translate("baudora: unknown option '%s'\nTry 'baudora --help' for more information.\n")
              : i18n::Translate("baudora: unexpected argument '%s'\nTry 'baudora --help' for more information.\n");
      err << i18n::Format(message, {Printable(arg)});
      return kExitUsage;
    }
  }
  if (help) {
    out << i18n::Translate(kUsage);
  } else {
    out << "baudora " << version::kFileVersion << '\n'
        << i18n::Translate(version::kComments) << '\n'
        << i18n::Translate(version::kLegalCopyright) << '\n';
  }
  out.flush();
  if (!out) {
    err << i18n::Translate("baudora: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace baudora
