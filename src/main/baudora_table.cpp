// baudora-table: the table of every standard rate for one clock, or the clocks that serve a set of
// rates, on the terminal or as CSV. Whether the output is a terminal that takes colour is decided
// here; the library only formats what it is told.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#else
#include <unistd.h>
#endif

#include "runtime/translate.h"
#include "table/table_cli.h"

namespace {

bool OutputIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) == 1;
#endif
}

// A Windows console reads the colours' escape sequences only once asked to (Windows 10 and later);
// an older one refuses, and the text stays plain.
bool TerminalTakesEscapes() {
#ifdef _WIN32
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleMode(out, &mode) && SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
  return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  i18n::Start();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool colour = table::UseColour(OutputIsTerminal(), std::getenv("NO_COLOR")) && TerminalTakesEscapes();
  return table::Run(args, std::cout, std::cerr, colour);
}
