// Very long input in every box: a megabyte pasted at once, or ten thousand characters typed one
// key at a time. Nothing may crash or hang, and each box then reads what its rules say.
#include <ostream>
#include <string>

#include "main_window_fixture.h"

namespace baudora::uitest {
namespace {

// Digits with no end: too long for any integer, accepted by every box.
std::string Digits(std::size_t length) {
  std::string text;
  text.reserve(length);
  while (text.size() < length) text += "1234567890";
  text.resize(length);
  return text;
}

// Compares texts without printing a megabyte when they differ.
::testing::AssertionResult Same(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "reads \"" << actual.substr(0, 40) << "\" (" << actual.size()
                                       << " bytes), expected \"" << expected.substr(0, 40) << "\" (" << expected.size()
                                       << " bytes)";
}

enum class Box { Fosc, Ubrr, Baud1, Baud };

struct LongInput {
  Box box;
  bool paste;  // else typed
  std::size_t length;
  // What the other boxes read afterwards (the box itself holds the whole text).
  const char* fosc;
  const char* ubrr;
  const char* baud1;
  const char* result;
  const char* name;
};

void PrintTo(const LongInput& c, std::ostream* os) { *os << c.name; }

class LongInputTest : public MainWindowFixture, public ::testing::WithParamInterface<LongInput> {
 public:
  vcl::TCustomEdit& BoxOf(Box box) {
    switch (box) {
      case Box::Fosc:
        return *Form().fosc;
      case Box::Ubrr:
        return *Form().ubrr;
      case Box::Baud1:
        return *Form().baud1;
      case Box::Baud:
        break;
    }
    return *Form().baud;
  }
};

TEST_P(LongInputTest, BoxTakesTheWholeTextAndTheOthersReadAsTheRulesSay) {
  const LongInput& c = GetParam();
  const std::string text = Digits(c.length);
  vcl::TCustomEdit& box = BoxOf(c.box);
  if (c.paste) {
    PasteInto(box, text);
  } else {
    TypeInto(box, text);
  }
  EXPECT_TRUE(Same(Form().fosc->Text(), c.box == Box::Fosc ? text : c.fosc));
  EXPECT_TRUE(Same(Form().ubrr->Text(), c.box == Box::Ubrr ? text : c.ubrr));
  EXPECT_TRUE(Same(Form().baud1->Text(), c.box == Box::Baud1 ? text : c.baud1));
  EXPECT_TRUE(Same(Form().baud->Text(), c.box == Box::Baud ? text : Cp1251(c.result)));

  // The window still works: the box can be left and the list still computes.
  LeaveBox();
  EXPECT_EQ(box.Text().size(), text.size());
  EXPECT_TRUE(Form().Visible());
}

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kTyped = 10'000;

// A clock that is no integer reads as 1 Hz; a UBRR that is no integer as 1; a rate that is no
// integer fails and leaves UBRR and the result as they were. Typing the rate goes through texts
// that do compute: the last of them is 1234567890, ten digits, before the number overflows.
INSTANTIATE_TEST_SUITE_P(
    Boxes, LongInputTest,
    ::testing::Values(LongInput{Box::Fosc, true, kMegabyte, "", "1", "19200", "0.0±100.00%", "fosc_pasted"},
                      LongInput{Box::Ubrr, true, kMegabyte, "4000000", "", "19200", "125000.0±551.04%", "ubrr_pasted"},
                      LongInput{Box::Baud1, true, kMegabyte, "4000000", "12", "", "19230.7±0.16%", "baud1_pasted"},
                      LongInput{Box::Baud, true, kMegabyte, "4000000", "12", "19200", "", "baud_pasted"},
                      LongInput{Box::Fosc, false, kTyped, "", "1", "19200", "0.0±100.00%", "fosc_typed"},
                      LongInput{Box::Ubrr, false, kTyped, "4000000", "", "19200", "125000.0±551.04%", "ubrr_typed"},
                      LongInput{Box::Baud1, false, kTyped, "4000000", "1", "", "125000.0±99.99%", "baud1_typed"},
                      LongInput{Box::Baud, false, kTyped, "4000000", "12", "19200", "", "baud_typed"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace baudora::uitest
