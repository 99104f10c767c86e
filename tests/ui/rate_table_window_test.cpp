// baudora-table's window column against the real main form: for the same clock, CKDIV8, mode and
// rate, the form's UBRR box and result box show what the table's window column says.
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "calc/uart_math.h"
#include "main_window_fixture.h"
#include "table/rate_table.h"
#include "table/table_cli.h"

namespace baudora::uitest {
namespace {

struct Clock {
  const char* fosc;
  bool ckdiv8;
};

void PrintTo(const Clock& c, std::ostream* os) { *os << c.fosc << (c.ckdiv8 ? " Hz /8" : " Hz"); }

class TableWindowColumnTest : public MainWindowFixture, public ::testing::WithParamInterface<Clock> {};

TEST_F(MainWindowFixture, TableKnowsTheWindowsRatesAndRanges) {
  const vcl::TStrings& items = Form().baud1->ItemsRef();
  ASSERT_EQ(items.Count(), static_cast<int>(table::kWindowRates.size()));
  for (int i = 0; i < items.Count(); ++i) EXPECT_EQ(items.Strings(i), std::to_string(table::kWindowRates[i]));
  EXPECT_EQ(Form().ubrr->MinValue(), table::kUbrrBoxMin);
  EXPECT_EQ(Form().ubrr->MaxValue(), table::kUbrrBoxMax);
  EXPECT_EQ(Form().fosc->MinValue(), table::kFoscMin);
  EXPECT_EQ(Form().fosc->MaxValue(), table::kFoscMax);
}

TEST_P(TableWindowColumnTest, EveryListedRateInBothModesShowsTheWindowColumn) {
  table::Request request;
  request.fosc = std::get<std::int32_t>(table::ParseFrequency(GetParam().fosc));
  request.ckdiv8 = GetParam().ckdiv8;
  const std::vector<table::Row> rows = table::ComputeTable(request);

  SetTicked(GetParam().ckdiv8);
  TypeInto(*Form().fosc, GetParam().fosc);
  for (const bool doubleSpeed : {false, true}) {
    ChooseMode(doubleSpeed ? 1 : 0);
    for (const table::Row& row : rows) {
      if (row.doubleSpeed != doubleSpeed) continue;
      SCOPED_TRACE(testing::Message() << row.rate << (doubleSpeed ? " double" : " normal"));
      ChooseFromList(*Form().baud1, std::to_string(row.rate));
      ASSERT_TRUE(row.formula.has_value());
      EXPECT_EQ(Form().ubrr->Text(), std::to_string(row.formula->value));
      EXPECT_EQ(Form().baud->Text(), calc::FormatFixed(row.formula->realRate, 1) + '\xB1' +
                                         calc::FormatFixed(std::fabs(row.formula->error), 2) + "%");
    }
  }
}

// Clamped to 1 (q below 1, below 0 and out of reach), beyond the register's 4095, and exact.
INSTANTIATE_TEST_SUITE_P(Clocks, TableWindowColumnTest,
                         ::testing::Values(Clock{"16000000", false}, Clock{"20000000", false}, Clock{"1000000", true},
                                           Clock{"7372800", false}, Clock{"100000000", false}),
                         [](const auto& row) {
                           return std::string("fosc") + row.param.fosc + (row.param.ckdiv8 ? "_ckdiv8" : "");
                         });

}  // namespace
}  // namespace baudora::uitest
