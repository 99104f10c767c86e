#include "platform/freetype/design_widths.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::freetype::FittingGlyphHeight;
using platform::freetype::kDesignUnitsPerEm;
using platform::freetype::ReferenceText;
using platform::freetype::ReferenceTexts;

// The built-in widths are the face's own: a wrong figure would size every stand-in face wrongly.
TEST(DesignWidthsTest, AreThoseOfLiberationSans) {
  const struct {
    const char* file;
    int ReferenceText::*units;
  } faces[] = {{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", &ReferenceText::regularUnits},
               {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", &ReferenceText::boldUnits}};
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  int checked = 0;
  for (const auto& f : faces) {
    SCOPED_TRACE(f.file);
    FT_Face face = nullptr;
    if (!std::filesystem::exists(f.file) || FT_New_Face(library, f.file, 0, &face) != 0) continue;
    EXPECT_EQ(face->units_per_EM, kDesignUnitsPerEm);
    for (const ReferenceText& reference : ReferenceTexts()) {
      long width = 0;
      for (char32_t ch : reference.text) {
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        EXPECT_NE(index, 0u) << static_cast<unsigned>(ch);
        FT_Fixed advance = 0;
        FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance);
        width += advance;
      }
      EXPECT_EQ(width, reference.*f.units) << reference.text.size() << " characters from U+" << std::hex
                                           << static_cast<unsigned>(reference.text.front());
    }
    FT_Done_Face(face);
    ++checked;
  }
  FT_Done_FreeType(library);
  if (checked == 0) GTEST_SKIP() << "Liberation Sans is not installed";
}

// A face's widths of the reference texts: the design's own, each scaled by `scale(i)`, in units of
// `unitsPerEm`.
std::vector<long> FaceWidths(bool bold, int unitsPerEm, const std::function<double(std::size_t)>& scale) {
  std::vector<long> widths;
  for (std::size_t i = 0; i < ReferenceTexts().size(); ++i) {
    const ReferenceText& r = ReferenceTexts()[i];
    widths.push_back(
        static_cast<long>((bold ? r.boldUnits : r.regularUnits) * scale(i) * unitsPerEm / kDesignUnitsPerEm));
  }
  return widths;
}

TEST(DesignWidthsTest, GlyphHeightIsTheLargestAtWhichNoKindOfTextIsWider) {
  const auto all = [](double s) { return [s](std::size_t) { return s; }; };
  // The figures come first among the reference texts.
  const auto figuresOnly = [](double s) { return [s](std::size_t i) { return i == 0 ? s : 1.0; }; };
  const struct {
    const char* name;
    int pixelHeight;
    bool bold;
    int unitsPerEm;
    std::function<double(std::size_t)> scale;
    int expected;
  } cases[] = {
      {"the design face", 11, false, 2048, all(1.0), 11},
      {"the design face, large", 200, false, 2048, all(1.0), 200},
      {"the design face in units of 1000 per em", 11, false, 1000, all(1.0), 11},
      {"the bold design face", 13, true, 2048, all(1.0), 13},
      {"narrower faces are not enlarged", 11, false, 2048, all(0.8), 11},
      {"a tenth wider", 11, false, 2048, all(1.1), 10},
      {"a tenth wider, large", 22, false, 1000, all(1.1), 20},
      // Faces with the same widths as the design's but for a few units: 0.4% of the figures at
      // 11 pixels is a third of a pixel, of the Latin small letters half a pixel and more.
      {"wider by less than half a pixel", 11, false, 2048, figuresOnly(1.004), 11},
      {"wider by more than half a pixel", 11, false, 2048, all(1.004), 10},
      // 11 * 6/7 = 9.4: the figures decide, though the average is close to the design's.
      {"only the figures a sixth wider", 11, false, 2048, figuresOnly(7.0 / 6.0), 9},
      {"never below one pixel", 11, false, 2048, all(50.0), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FittingGlyphHeight(c.pixelHeight, c.bold, c.unitsPerEm, FaceWidths(c.bold, c.unitsPerEm, c.scale)),
              c.expected);
  }
}

TEST(DesignWidthsTest, ComparesWithTheDesignFaceOfTheSameWeight) {
  const auto same = [](std::size_t) { return 1.0; };
  // Liberation Sans Bold's widths are a bold face's design, but wider than the regular design.
  EXPECT_EQ(FittingGlyphHeight(16, true, 2048, FaceWidths(true, 2048, same)), 16);
  EXPECT_LT(FittingGlyphHeight(16, false, 2048, FaceWidths(true, 2048, same)), 16);
}

TEST(DesignWidthsTest, TextsWithoutWidthsAndBadUnitsChangeNothing) {
  EXPECT_EQ(FittingGlyphHeight(11, false, 2048, std::vector<long>(ReferenceTexts().size(), 0)), 11);
  EXPECT_EQ(FittingGlyphHeight(11, false, 2048, {}), 11);
  EXPECT_EQ(FittingGlyphHeight(11, false, 0, std::vector<long>(ReferenceTexts().size(), 5000)), 11);
  // Only the texts with a width count: here the figures, a sixth wider.
  std::vector<long> figuresOnly(ReferenceTexts().size(), 0);
  figuresOnly[0] = ReferenceTexts()[0].regularUnits * 7 / 6;
  EXPECT_EQ(FittingGlyphHeight(11, false, 2048, figuresOnly), 9);
}

}  // namespace
