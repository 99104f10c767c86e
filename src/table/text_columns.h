// Aligned columns for the terminal: each column as wide as its widest cell, two spaces apart, words
// left and figures right, with titles over groups of columns and no spaces at line ends.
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

// The group titles' line, the headings' line, then one line a row; each row has a cell a column.
std::string AlignColumns(std::span<const Column> columns, std::span<const ColumnGroup> groups,
                         const std::vector<std::vector<std::string>>& rows);

}  // namespace table
