// Aligned columns for the terminal: each column as wide as its widest cell, two spaces apart, words
// left and figures right, with titles over groups of columns and no spaces at line ends. A cell may
// be coloured; the colour never counts towards the widths.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace table {

struct Column {
  std::string_view heading;
  bool left = false;  // words left, figures right
};

// A title that stands over the column `first` and those after it.
struct ColumnGroup {
  std::size_t first = 0;
  std::string_view title;
};

struct Cell {
  std::string text;
  std::string_view colour;  // an SGR sequence, or empty
};

// The group titles' line, the headings' line, then one line a row; each row has a cell a column.
// With `colour` a cell's text stands between its colour and a reset; without, colours are left out.
std::string AlignColumns(std::span<const Column> columns, std::span<const ColumnGroup> groups,
                         const std::vector<std::vector<Cell>>& rows, bool colour);

// One CSV line of the cells' texts, colours left out, with its line break.
std::string CsvLine(const std::vector<Cell>& cells);

}  // namespace table
