// The terminal table's columns line up by the characters a person sees, whatever the language of
// the words: a Cyrillic word takes as many columns as letters, not as bytes.
#include "table/text_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using table::Cell;
using table::Column;
using table::ColumnGroup;

TEST(TextColumns, LineUpByCharactersNotBytes) {
  const Column columns[] = {{"clock", true}, {"verdict", true}, {"error", false}};
  const ColumnGroup groups[] = {{1, "нормальная"}, {2, "x"}};
  const std::vector<std::vector<Cell>> rows = {
      {{"16M", {}}, {"хорошо", {}}, {"0.2%", {}}},
      {{"кварц", {}}, {"ok", {}}, {"-1.5%", {}}},
  };
  EXPECT_EQ(table::AlignColumns(columns, groups, rows, false),
            "       нормальная x\n"
            "clock  verdict  error\n"
            "16M    хорошо    0.2%\n"
            "кварц  ok       -1.5%\n");
}

}  // namespace
