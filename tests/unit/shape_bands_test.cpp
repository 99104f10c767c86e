// A window's shape as rectangles: what the X11 and Win32 backends hand to their window systems.
#include "platform/shape_bands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::Rect;
using platform::ShapeBands;
using platform::ShapeMask;

// A mask from rows of '#' (inside) and '.' (outside).
ShapeMask Mask(const std::vector<std::string>& rows) {
  ShapeMask mask;
  mask.height = static_cast<int>(rows.size());
  // The width comes from the first row, so the rows must be equally long, or width * height no
  // longer matches the number of entries in inside.
  mask.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const std::string& row : rows) {
    for (char c : row) mask.inside.push_back(c == '#' ? 1 : 0);
  }
  return mask;
}

// Keeps the order of the list, so comparing the text checks the order as well as the edges. Right
// and bottom are exclusive: a full mask 3 wide and 2 high reads {0,0,3,2}.
std::string Show(const std::vector<Rect>& rects) {
  std::string out;
  for (const Rect& r : rects) {
    out += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
  }
  return out;
}

TEST(ShapeBands, RowsWithTheSameRunsMergeIntoOneBandInTopThenLeftOrder) {
  // In "rounded corners" rows 1 and 2 share the run from 0 to 6 and become one rectangle from top
  // 1 to bottom 3. In "a band changes back" rows 0 and 2 are alike but not adjacent, so they stay
  // apart.
  const struct {
    const char* what;
    std::vector<std::string> rows;
    const char* bands;
  } cases[] = {
      {"rounded corners", {".####.", "######", "######", ".####."}, "{1,0,5,1}{0,1,6,3}{1,3,5,4}"},
      {"a hole splits each row", {"##.#", "##.#"}, "{0,0,2,2}{3,0,4,2}"},
      {"a band changes back", {"#..", "###", "#.."}, "{0,0,1,1}{0,1,3,2}{0,2,1,3}"},
      {"all inside", {"###", "###"}, "{0,0,3,2}"},
      {"nothing inside", {"...", "..."}, ""},
      {"an empty row between bands", {"##", "..", "##"}, "{0,0,2,1}{0,2,2,3}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(ShapeBands(Mask(c.rows))), c.bands);
  }
}

TEST(ShapeBands, CoverEveryInsidePixelOnceAndNoOtherOnRandomMasks) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    ShapeMask mask;
    mask.width = 1 + static_cast<int>(rng() % 40);
    mask.height = 1 + static_cast<int>(rng() % 30);
    // Rows repeat often, as in real windows, so that bands do merge.
    std::vector<std::uint8_t> row;
    for (int y = 0; y < mask.height; ++y) {
      // The first row must be drawn, because row is still empty then and would leave inside
      // shorter than width * height.
      if (y == 0 || rng() % 3 == 0) {
        row.clear();
        for (int x = 0; x < mask.width; ++x) row.push_back(rng() % 4 != 0 ? 1 : 0);
      }
      mask.inside.insert(mask.inside.end(), row.begin(), row.end());
    }
    // Counts rather than flags, so that a pixel covered by two rectangles shows as 2.
    std::vector<int> covered(mask.inside.size(), 0);
    int lastTop = -1;
    for (const Rect& r : ShapeBands(mask)) {
      ASSERT_FALSE(r.Empty());
      // Equal tops are allowed, since a row with several runs gives several rectangles with the
      // same top.
      ASSERT_GE(r.top, lastTop) << "bands out of order";
      lastTop = r.top;
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) ++covered[static_cast<std::size_t>(y * mask.width + x)];
      }
    }
    for (std::size_t i = 0; i < covered.size(); ++i) {
      ASSERT_EQ(covered[i], mask.inside[i] ? 1 : 0)
          << "pixel " << i << " of a " << mask.width << "x" << mask.height << " mask in round " << round;
    }
  }
}

TEST(ShapeBands, AMaskShorterThanItsSizeOrWithoutSizeIsNoShape) {
  ShapeMask shortMask = Mask({"###", "###"});
  shortMask.inside.pop_back();
  EXPECT_FALSE(platform::IsWholeMask(shortMask));
  EXPECT_TRUE(ShapeBands(shortMask).empty());
  // Width 0 agrees with its empty pixel list, 0 * 4 being 0, so the size has to be refused on its
  // own account.
  EXPECT_FALSE(platform::IsWholeMask(ShapeMask{0, 4, {}}));
  EXPECT_FALSE(platform::IsWholeMask(ShapeMask{-1, 1, {1}}));
  EXPECT_TRUE(platform::IsWholeMask(Mask({"#"})));
}

}  // namespace
