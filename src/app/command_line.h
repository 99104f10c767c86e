// The program's command line: --help and --version. The program takes no other arguments.
#pragma once

#include <optional>
#include <ostream>
#include <span>

namespace baudora {

// Exit status for a command line the program does not understand.
inline constexpr int kExitUsage = 2;

// Handles the arguments after the program name. nullopt: none were given, start the window.
// Otherwise the usage or the version has been written to `out`, or an error to `err`, and the
// program ends with the status returned.
std::optional<int> HandleCommandLine(std::span<const char* const> args, std::ostream& out, std::ostream& err);

}  // namespace baudora
