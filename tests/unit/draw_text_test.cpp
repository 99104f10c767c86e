// Text in a rectangle: measuring, line breaking, prefixes, alignment and clipping.
#include "vcl/graphics/draw_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace vcl {
namespace {

constexpr TColor kBackground = clGreen;

class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Install();
    bitmap_.SetSize(200, 80);
    Clear();
  }
  void TearDown() override { platform::Uninstall(); }

  TCanvas& Canvas() { return bitmap_.Canvas(); }
  int LineHeight() { return Canvas().Font().Metrics().height; }
  int Width(const AnsiString& s) { return Canvas().TextWidth(s); }

  void Clear() {
    TCanvas& c = Canvas();
    c.Brush().Style = TBrushStyle::bsSolid;
    c.Brush().Color = kBackground;
    c.FillRect({0, 0, bitmap_.Width(), bitmap_.Height()});
    c.Brush().Style = TBrushStyle::bsClear;
    c.Font().SetColor(clBlack);
  }

  // Measures with DT_CALCRECT from (5, 7); gives the extent and checks the returned height.
  TPoint Measure(const AnsiString& text, std::uint32_t flags, int width = 1000) {
    TRect r{5, 7, 5 + width, 9};
    const int height = DrawTextAnsi(Canvas(), text, r, flags | DT_CALCRECT);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(height, r.Height());
    return {r.Width(), r.Height()};
  }

  // Bounding box of the pixels that are not background.
  TRect Ink() {
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < bitmap_.Height(); ++y) {
      for (int x = 0; x < bitmap_.Width(); ++x) {
        if (Canvas().PixelAt(x, y) == kBackground) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
    }
    return box;
  }

  TBitmap bitmap_;
};

TEST_F(DrawTextTest, OneLineMeasuresItsWidthAndOneLineHeight) {
  ASSERT_GT(LineHeight(), 0);
  EXPECT_EQ(Measure("Hello, world", DT_NOPREFIX), (TPoint{Width("Hello, world"), LineHeight()}));
  EXPECT_EQ(Measure("Hello, world", DT_SINGLELINE), (TPoint{Width("Hello, world"), LineHeight()}));
}

TEST_F(DrawTextTest, TextsOwnLineBreaksMakeLines) {
  struct Case {
    const char* text;
    int lines;
    const char* widest;
  };
  const Case cases[] = {
      {"a\r\nbb", 2, "bb"}, {"a\nbb", 2, "bb"},     {"a\rbb", 2, "bb"}, {"www\r\nbb", 2, "www"},
      {"a\r\n", 1, "a"},    {"a\r\n\r\nb", 3, "a"}, {"\r\n", 1, ""},    {"\n\r", 2, ""},
      {"", 0, ""},          {"a\r\rb", 3, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(Measure(c.text, DT_NOPREFIX), (TPoint{Width(c.widest), c.lines * LineHeight()}));
  }
  // On one line the breaks are left out.
  EXPECT_EQ(Measure("a\r\nbb", DT_SINGLELINE | DT_NOPREFIX), (TPoint{Width("abb"), LineHeight()}));
}

TEST_F(DrawTextTest, WordBreakFillsLinesUpToTheWidth) {
  const AnsiString text = "one two three four five six";
  const int whole = Width(text);
  // Exactly as wide as the text: not wrapped; one pixel narrower: wrapped.
  EXPECT_EQ(Measure(text, DT_WORDBREAK | DT_NOPREFIX, whole), (TPoint{whole, LineHeight()}));
  const TPoint narrower = Measure(text, DT_WORDBREAK | DT_NOPREFIX, whole - 1);
  EXPECT_EQ(narrower.y, 2 * LineHeight());
  EXPECT_EQ(narrower.x, Width("one two three four five"));

  // Greedy filling: "one two" fits, "one two three" does not.
  const int limit = Width("one two three") - 1;
  const TPoint wrapped = Measure(text, DT_WORDBREAK | DT_NOPREFIX, limit);
  EXPECT_LE(wrapped.x, limit);
  EXPECT_EQ(wrapped.x, std::max({Width("one two"), Width("three four"), Width("five six")}));
  EXPECT_EQ(wrapped.y, 3 * LineHeight());

  // Lines break at the text's own breaks too, and then wrap within each paragraph.
  EXPECT_EQ(Measure("one two\r\nthree", DT_WORDBREAK | DT_NOPREFIX, Width("one") + 1).y, 3 * LineHeight());
}

TEST_F(DrawTextTest, AWordWiderThanTheWidthStaysWholeAndWidensTheRectangle) {
  const AnsiString dashes(35, '-');
  const int limit = Width(dashes) / 2;
  const TPoint r = Measure("ab " + dashes + " cd", DT_WORDBREAK | DT_NOPREFIX, limit);
  EXPECT_EQ(r, (TPoint{Width(dashes), 3 * LineHeight()}));
  // Without DT_WORDBREAK nothing wraps, whatever the width.
  EXPECT_EQ(Measure("ab cd", DT_NOPREFIX, 1), (TPoint{Width("ab cd"), LineHeight()}));
  // A width of zero puts every word on a line of its own.
  EXPECT_EQ(Measure("ab cd ef", DT_WORDBREAK | DT_NOPREFIX, 0).y, 3 * LineHeight());
}

TEST_F(DrawTextTest, PrefixCharacters) {
  struct Case {
    const char* text;
    std::uint32_t flags;
    const char* shown;
  };
  const Case cases[] = {
      {"a&b", DT_NOPREFIX, "a&b"}, {"a&&b", DT_NOPREFIX, "a&&b"},
      {"a&&b", 0, "a&b"},          {"a&b", 0, "ab"},
      {"&&&x", 0, "&x"},           {"ab&", 0, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Measure(c.text, c.flags), (TPoint{Width(c.shown), LineHeight()}));
  }
  EXPECT_EQ(Width("a&b"), Width("a") + Width("&") + Width("b"));
}

TEST_F(DrawTextTest, PrefixUnderlinesTheNextCharacter) {
  TRect r{0, 0, 200, 80};
  DrawTextAnsi(Canvas(), "&x", r, DT_NOCLIP);
  const TRect withPrefix = Ink();
  Clear();
  DrawTextAnsi(Canvas(), "x", r, 0);
  const TRect plain = Ink();
  EXPECT_GT(withPrefix.bottom, plain.bottom) << "an underline below the letter";
  EXPECT_EQ(withPrefix.left, std::min(plain.left, 0));
}

TEST_F(DrawTextTest, DrawsInTheFontColourInsideTheRectangleOnly) {
  const TRect r{20, 10, 60, 10 + LineHeight()};
  TRect arg = r;
  const int height = DrawTextAnsi(Canvas(), "WWWWWWWWWWWWWWWWWWWW", arg, DT_NOPREFIX);
  EXPECT_EQ(height, LineHeight());
  EXPECT_EQ(arg, r) << "drawing leaves the rectangle alone";
  const TRect ink = Ink();
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, r.left);
  EXPECT_LE(ink.right, r.right) << "cut at the rectangle's right edge";
  EXPECT_GT(ink.right, r.right - Width("W"));
  EXPECT_GE(ink.top, r.top);
  EXPECT_LE(ink.bottom, r.bottom);
  bool black = false;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) black |= Canvas().PixelAt(x, y) == clBlack;
  }
  EXPECT_TRUE(black);

  // A solid brush fills the line's extent behind the text.
  Clear();
  Canvas().Brush().Style = TBrushStyle::bsSolid;
  Canvas().Brush().Color = clWhite;
  TRect wide{20, 10, 190, 70};
  DrawTextAnsi(Canvas(), "ab", wide, DT_NOPREFIX);
  EXPECT_EQ(Ink(), (TRect{20, 10, 20 + Width("ab"), 10 + LineHeight()}));
}

TEST_F(DrawTextTest, AlignmentPlacesTheLine) {
  const int w = Width("ab"), h = LineHeight();
  const TRect r{10, 5, 110, 45};
  struct Case {
    std::uint32_t flags;
    TRect extent;  // where the text's cell must lie
  };
  const Case cases[] = {
      {DT_LEFT, {10, 5, 10 + w, 5 + h}},
      {DT_RIGHT, {110 - w, 5, 110, 5 + h}},
      {DT_CENTER, {10 + (100 - w) / 2, 5, 10 + (100 - w) / 2 + w, 5 + h}},
      {DT_SINGLELINE | DT_VCENTER, {10, 5 + (40 - h) / 2, 10 + w, 5 + (40 - h) / 2 + h}},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {110 - w, 45 - h, 110, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    Canvas().Brush().Style = TBrushStyle::bsSolid;
    Canvas().Brush().Color = clWhite;
    TRect arg = r;
    DrawTextAnsi(Canvas(), "ab", arg, c.flags);
    EXPECT_EQ(Ink(), c.extent);
  }
}

TEST_F(DrawTextTest, EndEllipsisKeepsTheLineInsideTheRectangle) {
  const AnsiString text = "abcdefghijklmnopqrstuvwxyz";
  const int limit = Width(text) / 2;
  Canvas().Brush().Style = TBrushStyle::bsSolid;
  Canvas().Brush().Color = clWhite;
  TRect r{0, 0, limit, 40};
  DrawTextAnsi(Canvas(), text, r, DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP);
  const TRect ink = Ink();
  EXPECT_LE(ink.right, limit);
  EXPECT_GT(ink.right, limit - Width("m...")) << "as much text as fits before the dots";
}

TEST_F(DrawTextTest, WideTextMeasuresLikeTheSameNarrowText) {
  TRect narrow{0, 0, 60, 0};
  TRect wide = narrow;
  // "Отклонение, %" in Windows-1251 and in UTF-16, wrapped at 60 pixels.
  DrawTextAnsi(Canvas(), "\xCE\xF2\xEA\xEB\xEE\xED\xE5\xED\xE8\xE5, %", narrow,
               DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  DrawTextWide(Canvas(), u"\u041E\u0442\u043A\u043B\u043E\u043D\u0435\u043D\u0438\u0435, %", wide,
               DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_EQ(narrow, wide);
  EXPECT_GT(narrow.Height(), 0);
}

TEST_F(DrawTextTest, MegabyteTextMeasuresAndDraws) {
  const AnsiString line(1 << 20, 'x');
  const long long expected = static_cast<long long>(Width("x")) * line.size();
  ASSERT_LT(expected, INT32_MAX);
  EXPECT_EQ(Measure(line, DT_NOPREFIX), (TPoint{static_cast<int>(expected), LineHeight()}));

  AnsiString words;
  while (words.size() < (1u << 20)) words += "word ";
  const TPoint wrapped = Measure(words, DT_WORDBREAK | DT_NOPREFIX, 100);
  EXPECT_LE(wrapped.x, 100);
  EXPECT_GT(wrapped.y, 1000 * LineHeight());

  TRect r{10, 10, 50, 30};
  DrawTextAnsi(Canvas(), words, r, DT_WORDBREAK);
  DrawTextAnsi(Canvas(), line, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const TRect ink = Ink();
  EXPECT_FALSE(ink.Empty());
  EXPECT_TRUE(ink.Intersect(r) == ink) << "nothing outside the rectangle";
}

}  // namespace
}  // namespace vcl
