#include "platform/font_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ascii_picture.h"
#include "platform/freetype/freetype_font_service.h"
#include "private_fonts.h"

namespace {

using platform::FontId;
using platform::FontRequest;
using platform::FontService;
using platform::Rect;

constexpr std::uint8_t kPadding = 0xA5;

// A white picture whose rows carry a few padding bytes, to catch writes past a row's end.
struct Picture {
  int width;
  int height;
  int stride;
  std::vector<std::uint8_t> bytes;

  Picture(int w, int h) : width(w), height(h), stride(w * 3 + 5), bytes(static_cast<std::size_t>(stride) * h, 255) {
    for (int y = 0; y < h; ++y)
      for (int i = w * 3; i < stride; ++i) bytes[static_cast<std::size_t>(y * stride + i)] = kPadding;
  }
  platform::MutablePixelView View() { return {bytes.data(), width, height, stride}; }
  const std::uint8_t* At(int x, int y) const { return &bytes[static_cast<std::size_t>(y * stride + x * 3)]; }
  std::uint8_t* At(int x, int y) { return &bytes[static_cast<std::size_t>(y * stride + x * 3)]; }
  bool IsWhite(int x, int y) const { return At(x, y)[0] == 255 && At(x, y)[1] == 255 && At(x, y)[2] == 255; }
  bool PaddingIntact() const {
    for (int y = 0; y < height; ++y)
      for (int i = width * 3; i < stride; ++i)
        if (bytes[static_cast<std::size_t>(y * stride + i)] != kPadding) return false;
    return true;
  }
  int InkedPixels() const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += IsWhite(x, y) ? 0 : 1;
    return n;
  }
  // Sum of darkness over the picture: more for heavier strokes.
  long Ink() const {
    long sum = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) sum += 255 - At(x, y)[1];
    return sum;
  }
};

FontRequest Request(const std::string& family, int pixelHeight = 11, bool bold = false, bool italic = false) {
  FontRequest r;
  r.family = family;
  r.pixelHeight = pixelHeight;
  r.bold = bold;
  r.italic = italic;
  return r;
}

int TextWidth(FontService& fonts, FontId font, std::u32string_view text) {
  int width = 0;
  for (char32_t ch : text) width += fonts.Advance(font, ch);
  return width;
}

void DrawBlack(FontService& fonts, FontId font, std::u32string_view text, int x, int baseline, Picture& picture,
               const Rect& clip) {
  fonts.Draw(font, text, x, baseline, 0, 0, 0, picture.View(), clip);
}

class FontServiceTest : public ::testing::Test {
 protected:
  std::unique_ptr<FontService> fonts = platform::CreateFreeTypeFontService();
};

TEST_F(FontServiceTest, MetricsAreSaneAndTheSameRequestGivesTheSameFont) {
  const FontRequest requests[] = {
      Request("MS Sans Serif"),  Request("MS Sans Serif", 11, true), Request("MS Sans Serif", 11, true, true),
      Request("sans-serif", 20), Request("No Such Family 4711"),     Request("", 8),
  };
  for (const FontRequest& request : requests) {
    SCOPED_TRACE(request.family + " " + std::to_string(request.pixelHeight));
    const FontId font = fonts->Open(request);
    const platform::FontMetrics m = fonts->Metrics(font);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GE(m.descent, 0);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GE(m.height, request.pixelHeight);
    EXPECT_LE(m.height, request.pixelHeight * 2);
    EXPECT_GT(m.averageWidth, 0);
    EXPECT_LE(m.averageWidth, request.pixelHeight);

    EXPECT_EQ(fonts->Open(request), font);
    const platform::FontMetrics again = fonts->Metrics(font);
    EXPECT_EQ(again.ascent, m.ascent);
    EXPECT_EQ(again.descent, m.descent);
    EXPECT_EQ(again.averageWidth, m.averageWidth);
  }
}

TEST_F(FontServiceTest, StylesAndLinesAreDistinctFonts) {
  FontRequest underlined = Request("MS Sans Serif");
  underlined.underline = true;
  const FontId regular = fonts->Open(Request("MS Sans Serif"));
  EXPECT_NE(fonts->Open(Request("MS Sans Serif", 11, true)), regular);
  EXPECT_NE(fonts->Open(Request("MS Sans Serif", 12)), regular);
  EXPECT_NE(fonts->Open(underlined), regular);
  EXPECT_EQ(fonts->Metrics(fonts->Open(underlined)).height, fonts->Metrics(regular).height);
}

TEST_F(FontServiceTest, AdvancesFollowTheLetterShapes) {
  for (bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    const FontId font = fonts->Open(Request("MS Sans Serif", 11, bold));
    EXPECT_GT(fonts->Advance(font, U'W'), fonts->Advance(font, U'i'));
    EXPECT_GT(fonts->Advance(font, U' '), 0);
    EXPECT_GT(fonts->Advance(font, U'Ж'), 0);
    EXPECT_EQ(fonts->Advance(font, U'W'), fonts->Advance(font, U'W'));
  }
  const FontId small = fonts->Open(Request("MS Sans Serif", 11));
  const FontId large = fonts->Open(Request("MS Sans Serif", 22));
  EXPECT_GT(fonts->Advance(large, U'W'), fonts->Advance(small, U'W'));
  EXPECT_GE(fonts->Advance(fonts->Open(Request("MS Sans Serif", 11, true)), U'a'), fonts->Advance(small, U'a'));
}

TEST_F(FontServiceTest, CharactersWithoutAGlyphStillTakeSpace) {
  const FontId font = fonts->Open(Request("MS Sans Serif"));
  for (char32_t ch : {char32_t{0x10FFFD}, char32_t{0xE000}, char32_t{0xFFFFFFFF}}) {
    SCOPED_TRACE(static_cast<unsigned>(ch));
    EXPECT_GT(fonts->Advance(font, ch), 0);
  }
}

TEST_F(FontServiceTest, MissingFamilyStillDraws) {
  const FontId font = fonts->Open(Request("No Such Family 4711"));
  EXPECT_GT(fonts->Advance(font, U'A'), 0);
  Picture picture(40, 20);
  DrawBlack(*fonts, font, U"Hg", 2, 14, picture, {0, 0, 40, 20});
  EXPECT_GT(picture.InkedPixels(), 10);
}

struct ClipCase {
  const char* name;
  Rect clip;
};

TEST_F(FontServiceTest, DrawingStaysInsideTheClipAndTheTextBox) {
  const FontId font = fonts->Open(Request("MS Sans Serif", 11, true, true));
  const platform::FontMetrics m = fonts->Metrics(font);
  const int x = 6;
  const int baseline = 14;
  const int width = TextWidth(*fonts, font, U"Hg");
  // The slant of an italic may reach a little past the last advance.
  const Rect textBox{x, baseline - m.ascent, x + width + 3, baseline + m.descent};
  const ClipCase cases[] = {
      {"whole picture", {0, 0, 30, 24}},
      {"left half of H", {0, 0, x + 3, 24}},
      {"a band through the middle", {x + 2, baseline - 4, x + 9, baseline + 1}},
      {"larger than the picture", {-50, -50, 500, 500}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture(30, 24);
    DrawBlack(*fonts, font, U"Hg", x, baseline, picture, c.clip);
    int inked = 0;
    for (int py = 0; py < picture.height; ++py)
      for (int px = 0; px < picture.width; ++px) {
        if (picture.IsWhite(px, py)) continue;
        ++inked;
        EXPECT_TRUE(c.clip.Contains({px, py})) << px << "," << py;
        EXPECT_TRUE(textBox.Contains({px, py})) << px << "," << py;
      }
    EXPECT_GT(inked, 3);
    EXPECT_TRUE(picture.PaddingIntact());
  }
}

TEST_F(FontServiceTest, ClipBesideTheTextTouchesNothing) {
  const FontId font = fonts->Open(Request("MS Sans Serif"));
  const Rect clips[] = {{0, 0, 10, 24}, {0, 0, 60, 2}, {0, 0, 0, 0}, {50, 0, 40, 24}};
  for (const Rect& clip : clips) {
    Picture picture(60, 24);
    DrawBlack(*fonts, font, U"Hg Hg", 10, 14, picture, clip);
    EXPECT_EQ(picture.InkedPixels(), 0) << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
  }
}

TEST_F(FontServiceTest, BlendsTheColourInBlueGreenRedOrder) {
  const FontId font = fonts->Open(Request("MS Sans Serif", 16));
  Picture picture(40, 24);
  fonts->Draw(font, U"H", 4, 18, 255, 0, 0, picture.View(), {0, 0, 40, 24});
  int strong = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.At(x, y);
      EXPECT_EQ(p[2], 255);   // red stays
      EXPECT_EQ(p[0], p[1]);  // blue and green fade together
      strong += p[0] < 100 ? 1 : 0;
    }
  EXPECT_GT(strong, 5);
}

TEST_F(FontServiceTest, UnderlineAndStrikeOutAreOneRowUnderTheWholeText) {
  FontRequest plain = Request("MS Sans Serif");
  FontRequest lined = plain;
  lined.underline = true;
  lined.strikeOut = true;
  const FontId plainFont = fonts->Open(plain);
  const FontId linedFont = fonts->Open(lined);
  const platform::FontMetrics m = fonts->Metrics(linedFont);
  const int x = 3;
  const int baseline = 12;
  const int width = TextWidth(*fonts, linedFont, U"ab c");
  Picture without(50, 20);
  Picture with(50, 20);
  DrawBlack(*fonts, plainFont, U"ab c", x, baseline, without, {0, 0, 50, 20});
  DrawBlack(*fonts, linedFont, U"ab c", x, baseline, with, {0, 0, 50, 20});

  auto solidRow = [&](const Picture& p, int y) {
    for (int px = x; px < x + width; ++px)
      if (p.At(px, y)[1] != 0) return false;
    return true;
  };
  // Each line is solid black from the origin to the end of the last advance, and nowhere else.
  int lines = 0;
  for (int y = 0; y < 20; ++y) {
    EXPECT_FALSE(solidRow(without, y)) << y;
    if (!solidRow(with, y)) continue;
    ++lines;
    EXPECT_TRUE(with.IsWhite(x - 1, y));
    EXPECT_TRUE(with.IsWhite(x + width, y));
    const bool underline = y > baseline && y < baseline + m.descent;
    const bool strike = y < baseline && y > baseline - m.ascent;
    EXPECT_TRUE(underline || strike) << y;
  }
  EXPECT_EQ(lines, 2);
}

TEST_F(FontServiceTest, LongRunDrawsLikeItsVisiblePart) {
  const FontId font = fonts->Open(Request("MS Sans Serif"));
  std::u32string longText;
  for (int i = 0; i < 100000; ++i) longText += static_cast<char32_t>(i % 3 == 0 ? U'ж' : U'a' + i % 26);
  const std::u32string tail = U" Hg";
  const std::u32string text = longText + tail;

  // Only the end in view: the skipped glyphs must still move the pen. Ink may reach a little past a
  // glyph's whole-pixel advance (Liberation Sans's ж at 11 px: a faint column), so the clip must show
  // its part of the end drawn alone, whole and unclipped, from far enough left that nothing before
  // could reach the clip.
  const std::u32string end = longText.substr(longText.size() - 9) + tail;
  const int endX = 5 - (TextWidth(*fonts, font, end) - TextWidth(*fonts, font, tail));
  ASSERT_LT(endX, 5 - 2 * 11);
  Picture endAlone(30 - endX, 20);
  DrawBlack(*fonts, font, end, 0, 14, endAlone, {0, 0, endAlone.width, 20});
  const Rect tailClip{5, 0, 30, 20};
  Picture endInClip(30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = tailClip.left; x < tailClip.right; ++x) std::copy_n(endAlone.At(x - endX, y), 3, endInClip.At(x, y));
  Picture tailOfLong(30, 20);
  DrawBlack(*fonts, font, text, 5 - TextWidth(*fonts, font, longText), 14, tailOfLong, tailClip);
  EXPECT_GT(endInClip.InkedPixels(), 10);
  EXPECT_EQ(tailOfLong.bytes, endInClip.bytes);

  // Only the start in view.
  Picture headOnly(30, 20);
  Picture headOfLong(30, 20);
  DrawBlack(*fonts, font, std::u32string_view(text).substr(0, 12), 2, 14, headOnly, {0, 0, 30, 20});
  DrawBlack(*fonts, font, text, 2, 14, headOfLong, {0, 0, 30, 20});
  EXPECT_EQ(headOfLong.bytes, headOnly.bytes);
  EXPECT_GT(headOnly.InkedPixels(), 10);
}

TEST_F(FontServiceTest, ServiceSurvivesBadTargetsAndIds) {
  FontRequest lined = Request("MS Sans Serif");
  lined.underline = true;
  lined.strikeOut = true;
  const FontId font = fonts->Open(lined);
  fonts->Draw(font, U"Hg", 0, 10, 0, 0, 0, {nullptr, 10, 10, 30}, {0, 0, 10, 10});
  Picture picture(8, 8);
  fonts->Draw(font, U"", 0, 6, 0, 0, 0, picture.View(), {0, 0, 8, 8});
  for (int far : {INT_MIN, INT_MAX}) {
    fonts->Draw(font, U"Hg", far, 6, 0, 0, 0, picture.View(), {0, 0, 8, 8});
    fonts->Draw(font, U"Hg", 0, far, 0, 0, 0, picture.View(), {0, 0, 8, 8});
    fonts->Draw(0, U"Hg", far, far, 0, 0, 0, picture.View(), {0, 0, 8, 8});
  }
  EXPECT_EQ(picture.InkedPixels(), 0);
  for (FontId bad : {-1, 0, 9999}) {
    EXPECT_EQ(fonts->Metrics(bad).height, 13);
    EXPECT_EQ(fonts->Advance(bad, U'x'), 6);
  }
}

// Without fontconfig and without the fallback file only the null font is left.
TEST(NullFontTest, MeasuresLikeASmallFaceAndDrawsBoxesInsideTheClip) {
  platform::freetype::FreeTypeFontService fonts({false, "/nonexistent/font.ttf"});
  const FontId font = fonts.Open(Request("MS Sans Serif"));
  EXPECT_FALSE(fonts.SourceOf(font));
  const platform::FontMetrics m = fonts.Metrics(font);
  EXPECT_EQ(m.ascent, 10);
  EXPECT_EQ(m.descent, 3);
  EXPECT_EQ(m.height, 13);
  EXPECT_EQ(fonts.Advance(font, U'W'), 6);

  Picture picture(30, 16);
  const Rect clip{4, 0, 14, 16};
  fonts.Draw(font, U"ab c", 2, 12, 0, 0, 0, picture.View(), clip);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 30; ++x) {
      if (!picture.IsWhite(x, y)) {
        EXPECT_TRUE(clip.Contains({x, y})) << x << "," << y;
      }
    }
  EXPECT_GT(picture.InkedPixels(), 5);
}

// Font files are read piecemeal while glyphs load, so a damaged file shows as late as the first
// glyph that lies in its missing part. Whatever the file, the service answers and draws inside
// the clip; a file that cannot even be opened as a face leaves the null font.
TEST(FontFileTest, DamagedOrUnreadableFilesStillGiveAUsableFont) {
  const std::filesystem::path original = platform::freetype::kLastResortFontPath;
  if (!std::filesystem::exists(original)) GTEST_SKIP() << "no fallback font file";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("baudora-font-files-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ifstream in(original, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 20000u);

  struct Case {
    const char* name;
    std::string bytes;  // what the file holds; the directory case has none
    bool opens;         // a face, not the null font
  };
  const Case cases[] = {
      {"whole copy", whole, true},
      {"empty", "", false},
      {"header only", whole.substr(0, 12), false},
      {"first 4 KiB", whole.substr(0, 4096), false},
      {"last 16 KiB missing", whole.substr(0, whole.size() - 16384), true},
      {"not a font", std::string(5000, 'x'), false},
      {"a directory", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / c.name;
    if (std::string_view(c.name) == "a directory") {
      std::filesystem::create_directories(file);
    } else {
      std::ofstream(file, std::ios::binary) << c.bytes;
    }
    platform::freetype::FreeTypeFontService fonts({false, file.string()});
    const FontId font = fonts.Open(Request("Any", 14));
    EXPECT_EQ(fonts.SourceOf(font).has_value(), c.opens);
    const platform::FontMetrics m = fonts.Metrics(font);
    EXPECT_GT(m.height, 0);
    // Every glyph of the face, so that those stored in the missing part are asked for too.
    std::u32string text;
    for (char32_t ch = 0x20; ch < 0x500; ++ch) text += ch;
    Picture picture(60, 20);
    const Rect clip{5, 2, 50, 18};
    fonts.Draw(font, text, 1, 14, 0, 0, 0, picture.View(), clip);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x)
        if (!picture.IsWhite(x, y)) {
          ASSERT_TRUE(clip.Contains({x, y})) << x << "," << y;
        }
    EXPECT_TRUE(picture.PaddingIntact());
    EXPECT_GE(TextWidth(fonts, font, text), 0);
  }
  std::filesystem::remove_all(dir);
}

// After the start the lookup is let go; fonts opened before stay, and new ones are found as a
// service that never let go finds them, however often that happens.
TEST(FontLookupReleaseTest, FontsOpenedBeforeAndAfterAreTheSameAsWithoutRelease) {
  platform::freetype::FreeTypeFontService released;
  platform::freetype::FreeTypeFontService kept;
  const FontId before = released.Open(Request("MS Sans Serif"));
  released.ReleaseLookup();
  released.ReleaseLookup();  // twice is once

  Picture picture(30, 16);
  released.Draw(before, U"Hg", 1, 12, 0, 0, 0, picture.View(), {0, 0, 30, 16});
  EXPECT_GT(picture.InkedPixels(), 0);

  const FontRequest later[] = {Request("MS Sans Serif", 11, true, true), Request("sans-serif", 20),
                               Request("No Such Family 4711", 9), Request("MS Sans Serif", 15)};
  for (const FontRequest& request : later) {
    SCOPED_TRACE(request.family + " " + std::to_string(request.pixelHeight));
    const std::optional<platform::freetype::FaceSource> expected = kept.SourceOf(kept.Open(request));
    const std::optional<platform::freetype::FaceSource> got = released.SourceOf(released.Open(request));
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (got) {
      EXPECT_EQ(got->path, expected->path);
      EXPECT_EQ(got->syntheticBold, expected->syntheticBold);
      EXPECT_EQ(got->syntheticItalic, expected->syntheticItalic);
    }
    released.ReleaseLookup();
  }
  EXPECT_EQ(released.Open(Request("MS Sans Serif")), before);
}

// The fallback file is a regular face, so bold and italic are made up there.
class SyntheticStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(platform::freetype::kLastResortFontPath)) GTEST_SKIP() << "no fallback font file";
  }
  platform::freetype::FreeTypeFontService fonts{{false, platform::freetype::kLastResortFontPath}};

  Picture Draw(bool bold, bool italic, std::u32string_view text) {
    Picture picture(40, 24);
    fonts.Draw(fonts.Open(Request("Any", 16, bold, italic)), text, 4, 18, 0, 0, 0, picture.View(), {0, 0, 40, 24});
    return picture;
  }
};

TEST_F(SyntheticStyleTest, BoldIsHeavierAndWider) {
  const FontId regular = fonts.Open(Request("Any", 16));
  const FontId bold = fonts.Open(Request("Any", 16, true));
  ASSERT_TRUE(fonts.SourceOf(bold));
  EXPECT_TRUE(fonts.SourceOf(bold)->syntheticBold);
  EXPECT_EQ(fonts.Advance(bold, U'l'), fonts.Advance(regular, U'l') + 1);
  const Picture heavy = Draw(true, false, U"l");
  const Picture plain = Draw(false, false, U"l");
  EXPECT_GT(heavy.Ink(), plain.Ink() * 5 / 4);
  // The stroke grows to the right, into the extra advance, and keeps its left edge.
  auto firstInkedColumn = [](const Picture& p) {
    for (int x = 0; x < p.width; ++x)
      for (int y = 0; y < p.height; ++y)
        if (!p.IsWhite(x, y)) return x;
    return -1;
  };
  EXPECT_EQ(firstInkedColumn(heavy), firstInkedColumn(plain));
}

TEST_F(SyntheticStyleTest, ItalicLeansToTheRight) {
  ASSERT_TRUE(fonts.SourceOf(fonts.Open(Request("Any", 16, false, true)))->syntheticItalic);
  // Where the ink of a tall stem lies in its top and bottom rows.
  auto columns = [](const Picture& p) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.At(x, y)[1] < 128) {
          if (top < 0) top = x;
          bottom = x;
          break;
        }
    return std::pair{top, bottom};
  };
  const auto [uprightTop, uprightBottom] = columns(Draw(false, false, U"l"));
  const auto [italicTop, italicBottom] = columns(Draw(false, true, U"l"));
  EXPECT_EQ(uprightTop, uprightBottom);
  EXPECT_GE(italicTop - italicBottom, 2);
}

// A bitmap strike cannot be emboldened or slanted as an outline; check the made-up styles pixel by pixel
// on a tiny font whose letter l is a one-pixel stem, 8 rows tall, two columns right of the pen. Its v is
// the same stem four columns right of the pen but advances only 3: ink one column past the next pen.
class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(path_) << "STARTFONT 2.1\nFONT -baudora-stem-medium-r-normal--11-110-75-75-c-60-iso10646-1\n"
                            "SIZE 11 75 75\nFONTBOUNDINGBOX 6 11 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE 11\n"
                            "FONT_ASCENT 9\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                            "ENDPROPERTIES\nCHARS 2\nSTARTCHAR l\nENCODING 108\nSWIDTH 545 0\nDWIDTH 6 0\n"
                            "BBX 1 8 2 0\nBITMAP\n80\n80\n80\n80\n80\n80\n80\n80\nENDCHAR\n"
                            "STARTCHAR v\nENCODING 118\nSWIDTH 273 0\nDWIDTH 3 0\n"
                            "BBX 1 8 4 0\nBITMAP\n80\n80\n80\n80\n80\n80\n80\n80\nENDCHAR\nENDFONT\n";
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // Columns inked in each of the stem's rows, top row first.
  std::vector<std::string> Rows(bool bold, bool italic, std::u32string_view text = U"l", int penX = 2,
                                const Rect& clip = {0, 0, 12, 12}) {
    platform::freetype::FreeTypeFontService fonts({false, path_.string()});
    const FontId font = fonts.Open(Request("Stem", 11, bold, italic));
    EXPECT_TRUE(fonts.SourceOf(font));
    Picture picture(12, 12);
    fonts.Draw(font, text, penX, 10, 0, 0, 0, picture.View(), clip);
    const std::vector<std::string> rows = testsupport::AsciiPicture(12, 8, [&](int x, int row) {
      const int y = 2 + row;
      return picture.At(x, y)[0] == 0 ? '#' : picture.IsWhite(x, y) ? '.' : '?';
    });
    EXPECT_EQ(picture.InkedPixels(), [&] {
      int n = 0;
      for (const std::string& row : rows) n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
      return n;
    }());
    return rows;
  }

  std::filesystem::path path_ =
      std::filesystem::temp_directory_path() / ("baudora-stem-" + std::to_string(::getpid()) + ".bdf");
};

TEST_F(BitmapFontTest, MetricsComeFromTheStrike) {
  platform::freetype::FreeTypeFontService fonts({false, path_.string()});
  const FontId font = fonts.Open(Request("Stem"));
  EXPECT_EQ(fonts.Metrics(font).ascent, 9);
  EXPECT_EQ(fonts.Metrics(font).descent, 2);
  EXPECT_EQ(fonts.Advance(font, U'l'), 6);
  EXPECT_EQ(fonts.Advance(fonts.Open(Request("Stem", 11, true)), U'l'), 7);
}

TEST_F(BitmapFontTest, MadeUpStylesShapeTheStem) {
  const std::vector<std::string> upright(8, "....#.......");
  EXPECT_EQ(Rows(false, false), upright);
  EXPECT_EQ(Rows(true, false), std::vector<std::string>(8, "....##......"));
  const std::vector<std::string> italic = Rows(false, true);
  EXPECT_EQ(italic.back(), "....#.......");
  EXPECT_EQ(italic.front(), "......#.....");
}

TEST_F(BitmapFontTest, InkPastTheAdvanceShowsInAClipRightOfTheRun) {
  // A long run ending at the clip's left edge, column 4: its last v starts at 1 and inks column 5.
  const std::u32string run(1000, U'v');
  EXPECT_EQ(Rows(false, false, run, 4 - 3 * 1000, {4, 0, 12, 12}), std::vector<std::string>(8, ".....#......"));
}

// fontconfig restricted to one regular face: every style it cannot offer must be made up by us.
class SingleFaceFontconfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fonts_.Linked() == 0) GTEST_SKIP() << "no DejaVu Sans file";
  }
  testsupport::PrivateFonts fonts_{{platform::freetype::kLastResortFontPath}};
};

TEST_F(SingleFaceFontconfigTest, MissingStylesAreMadeUp) {
  platform::freetype::FreeTypeFontService fonts;
  struct Case {
    bool bold;
    bool italic;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.bold ? "bold " : "") + (c.italic ? "italic" : ""));
    const std::optional<platform::freetype::FaceSource> source =
        fonts.SourceOf(fonts.Open(Request("MS Sans Serif", 11, c.bold, c.italic)));
    ASSERT_TRUE(source);
    EXPECT_EQ(std::filesystem::path(source->path).parent_path(), fonts_.FontFolder());
    EXPECT_EQ(source->syntheticBold, c.bold);
    EXPECT_EQ(source->syntheticItalic, c.italic);
  }
}

// DejaVu Sans, the only face, stands in for a missing family: it is drawn small enough for the
// widths layouts are made for, on the line of the size asked for. Asked for by name, or as
// fontconfig's own choice of a generic family, it is drawn as it is. Without fontconfig the same
// file is the last resort, and stands in the same way.
TEST_F(SingleFaceFontconfigTest, OnlyAFaceStandingInForAnotherIsDrawnNarrower) {
  platform::freetype::FreeTypeFontService fonts;
  platform::freetype::FreeTypeFontService withoutFontconfig({false, platform::freetype::kLastResortFontPath});
  const std::u32string figures = U"0123456789";
  const struct {
    const char* name;
    FontService& service;
    const char* family;
    bool narrower;
  } cases[] = {
      {"missing family", fonts, "MS Sans Serif", true},
      {"the face by name", fonts, "DejaVu Sans", false},
      {"generic family", fonts, "sans-serif", false},
      {"last resort", withoutFontconfig, "MS Sans Serif", true},
  };
  for (int pixelHeight : {11, 16, 22}) {
    const FontId asItIs = fonts.Open(Request("DejaVu Sans", pixelHeight));
    const platform::FontMetrics line = fonts.Metrics(asItIs);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(pixelHeight));
      const FontId font = c.service.Open(Request(c.family, pixelHeight));
      const platform::FontMetrics m = c.service.Metrics(font);
      EXPECT_EQ(m.ascent, line.ascent);
      EXPECT_EQ(m.descent, line.descent);
      const int width = TextWidth(c.service, font, figures);
      const int fullWidth = TextWidth(fonts, asItIs, figures);
      if (c.narrower) {
        // A sixth wider than the design's figures, so drawn at about six sevenths of the size.
        EXPECT_LE(width, fullWidth * 6 / 7 + 1);
        EXPECT_GE(width, fullWidth * 3 / 4);
      } else {
        EXPECT_EQ(width, fullWidth);
      }
    }
  }
}

TEST(FontServiceLifetimeTest, CreatingAndDestroyingRepeatedlyIsClean) {
  for (int i = 0; i < 3; ++i) {
    auto fonts = platform::CreateFreeTypeFontService();
    const FontId font = fonts->Open(Request("MS Sans Serif", 11, i % 2 == 1));
    Picture picture(20, 16);
    fonts->Draw(font, U"Hg", 1, 12, 0, 0, 0, picture.View(), {0, 0, 20, 16});
    EXPECT_GT(picture.InkedPixels(), 0);
  }
}

}  // namespace
