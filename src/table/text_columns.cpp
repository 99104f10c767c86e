#include "table/text_columns.h"

#include <algorithm>
#include <stdexcept>

namespace table {
namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kReset = "\x1B[0m";

std::string TrimRight(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::string AlignColumns(std::span<const Column> columns, std::span<const ColumnGroup> groups,
                         const std::vector<std::vector<Cell>>& rows, bool colour) {
  std::vector<std::size_t> width(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) width[c] = columns[c].heading.size();
  for (const std::vector<Cell>& cells : rows) {
    if (cells.size() != columns.size()) throw std::invalid_argument("text columns: a row without a cell a column");
    for (std::size_t c = 0; c < columns.size(); ++c) width[c] = std::max(width[c], cells[c].text.size());
  }

  std::string titles;
  for (const ColumnGroup& group : groups) {
    std::size_t start = 0;
    for (std::size_t c = 0; c < group.first; ++c) start += width[c] + kGap.size();
    // A title longer than its group pushes the next one right rather than losing letters.
    titles.resize(std::max(start, titles.empty() ? 0 : titles.size() + 1), ' ');
    titles += group.title;
  }
  std::string out = groups.empty() ? std::string() : TrimRight(titles) + "\n";

  const auto line = [&](const std::vector<Cell>& cells) {
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += kGap;
      const Cell& cell = cells[c];
      std::string painted = cell.text;
      if (colour && !cell.colour.empty()) painted = std::string(cell.colour) + painted + std::string(kReset);
      const std::string pad(width[c] - cell.text.size(), ' ');
      text += columns[c].left ? painted + pad : pad + painted;
    }
    out += TrimRight(std::move(text)) + "\n";
  };
  std::vector<Cell> headings;
  for (const Column& column : columns) headings.push_back(Cell{std::string(column.heading), {}});
  line(headings);
  for (const std::vector<Cell>& cells : rows) line(cells);
  return out;
}

std::string CsvLine(const std::vector<Cell>& cells) {
  std::string out;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) out += ',';
    out += cells[c].text;
  }
  out += '\n';
  return out;
}

}  // namespace table
