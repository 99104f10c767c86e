#include "table/text_columns.h"

#include <algorithm>
#include <stdexcept>

namespace table {
namespace {

constexpr std::string_view kGap = "  ";

std::string TrimRight(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::string AlignColumns(std::span<const Column> columns, std::span<const ColumnGroup> groups,
                         const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> width(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) width[c] = columns[c].heading.size();
  for (const std::vector<std::string>& cells : rows) {
    if (cells.size() != columns.size()) throw std::invalid_argument("text columns: a row without a cell a column");
    for (std::size_t c = 0; c < columns.size(); ++c) width[c] = std::max(width[c], cells[c].size());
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

  const auto line = [&](auto cellAt) {
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += kGap;
      const std::string_view cell = cellAt(c);
      const std::string pad(width[c] - cell.size(), ' ');
      if (columns[c].left) {
        text += cell;
        text += pad;
      } else {
        text += pad;
        text += cell;
      }
    }
    out += TrimRight(std::move(text)) + "\n";
  };
  line([&](std::size_t c) { return columns[c].heading; });
  for (const std::vector<std::string>& cells : rows) line([&](std::size_t c) { return std::string_view(cells[c]); });
  return out;
}

}  // namespace table
