/*
 * Checks how a text setting becomes a whole dpi: a plain number from 48 to 480, blanks around it
 * allowed, is rounded, so 144.5 gives 145, and other text gives 96. The quotes in the failure
 * message make blanks visible.
 */
#include "platform/x11/xft_dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(XftDpi, ReadsWholeAndFractionalValuesAndFallsBackTo96) {
  const std::pair<std::string, int> cases[] = {
      {"96", 96},
      {"192", 192},
      {"120", 120},
      {"144.0", 144},
      {" 144.5\t", 145},
      {"48", 48},
      {"480", 480},
      // No value, no number, or a resolution no screen has: the default.
      {"", 96},
      {"abc", 96},
      {"192dpi", 96},
      {"1e9", 96},
      {"-192", 96},
      {"0", 96},
      {"47", 96},
      {"481", 96},
      {"nan", 96},
      {"inf", 96},
  };
  for (const auto& [text, dpi] : cases) EXPECT_EQ(platform::x11::DpiFromResourceValue(text), dpi) << "'" << text << "'";
}

}  // namespace
