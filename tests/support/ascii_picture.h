// Pixels compared with pictures drawn in a test's source, one character a pixel. A test reads its
// pixels into rows through a legend of its own and compares the rows as Lines, so that a failed
// comparison prints both pictures one above the other.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using AsciiRows = std::vector<std::string>;

// `height` rows of `width` characters, each from `symbolAt(x, y)`.
template <class SymbolAt>
AsciiRows AsciiPicture(int width, int height, SymbolAt&& symbolAt) {
  AsciiRows rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += symbolAt(x, y);
    rows.push_back(row);
  }
  return rows;
}

// The symbol of the first legend entry that is `value`; `other` when none is.
template <class Value>
char SymbolOf(const Value& value, std::initializer_list<std::pair<Value, char>> legend, char other = '?') {
  for (const auto& [known, symbol] : legend) {
    if (value == known) return symbol;
  }
  return other;
}

// The character at (x, y); `outside` beyond the picture's rows and columns.
inline char SymbolAt(const AsciiRows& rows, int x, int y, char outside = '.') {
  if (y < 0 || y >= static_cast<int>(rows.size())) return outside;
  const std::string& row = rows[static_cast<std::size_t>(y)];
  if (x < 0 || x >= static_cast<int>(row.size())) return outside;
  return row[static_cast<std::size_t>(x)];
}

// The rows on lines of their own after a first newline, so that a failure message starts each
// picture on a line of its own.
inline std::string Lines(const AsciiRows& rows) {
  std::string s = "\n";
  for (const std::string& row : rows) s += row + "\n";
  return s;
}

}  // namespace testsupport
