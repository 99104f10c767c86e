#include "table/text_columns.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/utf8.h"

namespace table {
namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kReset = "\x1B[0m";

// The columns a text takes on a terminal: one a character (the tables hold no wide or combining
// characters), so that a translated word lines up as an English one does.
std::size_t Columns(std::string_view text) {
  std::size_t count = 0;
  platform::utf8::ForEach(text, [&count](char32_t) { ++count; });
  return count;
}

std::string TrimRight(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::string AlignColumns(std::span<const Column> columns, std::span<const ColumnGroup> groups,
                         const std::vector<std::vector<Cell>>& rows, bool colour) {
  std::vector<std::size_t> width(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) width[c] = Columns(columns[c].heading);
  for (const std::vector<Cell>& cells : rows) {
    if (cells.size() != columns.size()) throw std::invalid_argument("text columns: a row without a cell a column");
    for (std::size_t c = 0; c < columns.size(); ++c) width[c] = std::max(width[c], Columns(cells[c].text));
  }

  std::string titles;
  std::size_t titlesEnd = 0;  // in columns
  for (const ColumnGroup& group : groups) {
    std::size_t start = 0;
    for (std::size_t c = 0; c < group.first; ++c) start += width[c] + kGap.size();
    // A title longer than its group pushes the next one right rather than losing letters.
    const std::size_t at = std::max(start, titles.empty() ? 0 : titlesEnd + 1);
    titles.append(at - titlesEnd, ' ');
    titles += group.title;
    titlesEnd = at + Columns(group.title);
  }
  std::string out = groups.empty() ? std::string() : TrimRight(titles) + "\n";

  const auto line = [&](const std::vector<Cell>& cells) {
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += kGap;
      const Cell& cell = cells[c];
      std::string painted = cell.text;
      if (colour && !cell.colour.empty()) painted = std::string(cell.colour) + painted + std::string(kReset);
      const std::string pad(width[c] - Columns(cell.text), ' ');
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
