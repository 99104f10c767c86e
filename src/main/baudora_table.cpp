// baudora-table: the table of every standard rate for one clock, on the terminal or as CSV.
#include <iostream>
#include <string>
#include <vector>

#include "table/table_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return table::Run(args, std::cout, std::cerr);
}
