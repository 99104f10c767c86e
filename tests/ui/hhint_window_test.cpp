// The custom hint window: its picture for each corner (frame, text, strip, arrow), the blend with
// the screen, measuring and wrapping, and where it goes next to the cursor.
#include "app/hhint_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ascii_picture.h"
#include "hint_test_fixture.h"
#include "runtime/codepage.h"

namespace baudora::uitest {
namespace {

using platform::headless::Rgb;
using testsupport::AsciiPicture;
using testsupport::AsciiRows;
using testsupport::Lines;
using testsupport::SymbolAt;
using testsupport::SymbolOf;
using vcl::TPoint;
using vcl::TRect;

// The arrow of corner 0 in its 8 x 8 cell, filled and outlined: the head along the top and left
// edges, the shaft down to the bottom-right corner. The other corners mirror it.
const std::vector<std::string> kArrow0 = {
    "#######.",  //
    "#######.",  //
    "#####...",  //
    "######..",  //
    "#######.",  //
    "##.#####",  //
    "##..####",  //
    ".....##.",  //
};

bool ArrowAt(int corner, int x, int y) {
  if (corner & 1) x = 7 - x;
  if (corner & 2) y = 7 - y;
  return SymbolAt(kArrow0, x, y) == '#';
}

// The picture Paint must give for a window W x H when the text cannot be seen: 'F' frame, 'S'
// strip, 'A' arrow, '.' body.
AsciiRows ExpectedPicture(int W, int H, int corner) {
  const bool right = (corner & 1) != 0;
  const bool bottom = (corner & 2) != 0;
  const TRect strip = right ? TRect{W - 14, 1, W - 1, H - 1} : TRect{1, 1, 15, H - 1};
  const TPoint cell{right ? W - 11 : 3, bottom ? H - 10 : 3};
  return AsciiPicture(W, H, [&](int x, int y) {
    if (x == 0 || y == 0 || x == W - 1 || y == H - 1) return 'F';
    if (x >= cell.x && x < cell.x + 8 && y >= cell.y && y < cell.y + 8 && ArrowAt(corner, x - cell.x, y - cell.y)) {
      return 'A';
    }
    if (strip.Contains({x, y})) return 'S';
    return '.';
  });
}

class HintPicture : public HintFixture {
 protected:
  void SetUp() override {
    HintFixture::SetUp();
    hint_->SetMaxSize(1000);
    hint_->SetTransparent(false);
    hint_->SetColor(0, vcl::clRed);   // arrow
    hint_->SetColor(3, vcl::clBlue);  // frame
  }

  // The window's picture in the letters of ExpectedPicture; '?' for any other colour.
  AsciiRows Letters(THHintWindow& window) {
    const Rgb frame = RgbOf(vcl::clBlue), arrow = RgbOf(vcl::clRed), body = RgbOf(vcl::clWhite);
    const Rgb strip = RgbOf(hint_->ColorArrowBackground());
    const auto pixels = Picture(window);
    return AsciiPicture(window.Width(), window.Height(), [&](int x, int y) {
      const Rgb c = pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      return SymbolOf(c, {{frame, 'F'}, {arrow, 'A'}, {body, '.'}, {strip, 'S'}});
    });
  }

  static void SaveScreenshot(THHintWindow& window, platform::headless::HeadlessBackend& desktop,
                             const std::string& name) {
    const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(desktop.WritePng(window.WindowId(), (folder / name).string()));
  }
};

// With the text in the body's colour every pixel is fixed by the rules: the frame on the outermost
// rows and columns, the strip just inside it on the arrow's side, the arrow with its tip toward
// the cursor, the body elsewhere.
TEST_F(HintPicture, EachCornerDrawsFrameStripAndArrowPixelExact) {
  hint_->Font()->SetColor(vcl::clWhite);
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    THHintWindow& window = Activate("Ab", {500, 400}, corner);
    ASSERT_TRUE(window.IsShown());
    const int W = window.Width(), H = window.Height();
    ASSERT_GE(H, 12);  // room for the arrow's cell inside the strip
    EXPECT_EQ(Lines(Letters(window)), Lines(ExpectedPicture(W, H, corner)));
    // The tip: the arrow's pixel nearest the cursor.
    const TPoint tip = corner == 0   ? TPoint{3, 3}
                       : corner == 1 ? TPoint{W - 4, 3}
                       : corner == 2 ? TPoint{3, H - 3}
                                     : TPoint{W - 4, H - 3};
    EXPECT_EQ(desktop_->PixelAt(window.WindowId(), tip), RgbOf(vcl::clRed));
  }
}

// Visible text lies inside the text rectangle, from its left edge, clear of the strip.
TEST_F(HintPicture, TextStaysInsideTheTextRectangleOnTheBodyColour) {
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    THHintWindow& window = Activate("Ag hint", {500, 400}, corner);
    const int W = window.Width(), H = window.Height();
    const AsciiRows expected = ExpectedPicture(W, H, corner);
    const AsciiRows shown = Letters(window);
    const int textLeft = (corner & 1) ? 2 : 20;
    TRect ink{W, H, 0, 0};
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (SymbolAt(shown, x, y) == SymbolAt(expected, x, y)) continue;
        ASSERT_EQ(SymbolAt(expected, x, y), '.') << "text over the frame, strip or arrow at " << x << "," << y;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
      }
    }
    ASSERT_FALSE(ink.Empty()) << "no text drawn";
    // The measured text is W - 24 by H - 4 and starts at (textLeft, 2).
    EXPECT_GE(ink.left, textLeft);
    EXPECT_LE(ink.left, textLeft + 2);
    EXPECT_LE(ink.right, textLeft + W - 24);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.bottom, H - 2);
    SaveScreenshot(window, *desktop_, "hint_corner_" + std::to_string(corner) + ".png");
  }
}

// See-through hints: 255 shows the hint as drawn, 0 only what the screen showed, and values in
// between mix each colour byte as back * (255 - v) / 255 + front * v / 255, each part rounded.
TEST_F(HintPicture, TransparentBlendsTheHintWithTheScreenItCovers) {
  // The hint straddles the red form's right edge: red behind its left part, the desktop behind
  // the rest.
  form_->SetColor(vcl::clRed);
  application_->ProcessMessages();
  const TPoint cursor{380, 150};
  hint_->SetColor(0, vcl::clBlack);

  hint_->SetTransparent(false);
  const auto drawn = Picture(Activate("Blend", cursor, 0));
  const int W = Window().Width(), H = Window().Height();
  EXPECT_EQ(Window().ScreenBitmap().Width(), W);
  EXPECT_EQ(Window().ScreenBitmap().Height(), H);

  Window().ReleaseHandle();
  application_->ProcessMessages();
  std::vector<std::vector<Rgb>> screen(static_cast<std::size_t>(H));
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) screen[y].push_back(desktop_->ScreenPixel({cursor.x + 12 + x, cursor.y + 12 + y}));
  }
  ASSERT_EQ(screen[0][0], RgbOf(vcl::clRed));
  ASSERT_EQ(screen[0][W - 1], platform::headless::kDesktopColor);

  hint_->SetTransparent(true);
  hint_->SetTransparentValue(255);
  EXPECT_EQ(Picture(Activate("Blend", cursor, 0)), drawn);
  hint_->SetTransparentValue(0);
  EXPECT_EQ(Picture(Activate("Blend", cursor, 0)), screen);

  hint_->SetTransparentValue(200);
  const auto blended = Picture(Activate("Blend", cursor, 0));
  auto mix = [](int back, int front) {
    return static_cast<std::uint8_t>((back * 55 + 127) / 255 + (front * 200 + 127) / 255);
  };
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const Rgb& b = screen[y][x];
      const Rgb& f = drawn[y][x];
      ASSERT_EQ(blended[y][x], (Rgb{mix(b.r, f.r), mix(b.g, f.g), mix(b.b, f.b)})) << x << "," << y;
    }
  }
  SaveScreenshot(Window(), *desktop_, "hint_blend_200.png");
}

// A later paint of a see-through hint blends against the same copy: the screen below, which now
// shows the hint itself, is not read again.
TEST_F(HintPicture, RepaintingASeeThroughHintBlendsWithTheCopyItTookWhenActivated) {
  hint_->SetTransparent(true);
  const TPoint cursor{600, 500};
  THHintWindow& window = Activate("Again", cursor, 0);
  const auto first = Picture(window);
  platform::Event expose;
  expose.type = platform::Event::Type::Expose;
  expose.window = window.WindowId();
  expose.area = window.ClientRect();
  desktop_->Post(expose);
  const int presents = desktop_->Window(window.WindowId())->presentCount;
  application_->ProcessMessages();
  ASSERT_GT(desktop_->Window(window.WindowId())->presentCount, presents);
  EXPECT_EQ(Picture(window), first);
}

TEST_F(HintPicture, AnOpaqueHintLeavesItsScreenCopyUnread) {
  THHintWindow& window = Activate("Opaque", {600, 500}, 0);
  const vcl::TBitmap& copy = window.ScreenBitmap();
  ASSERT_EQ(copy.Width(), window.Width());
  ASSERT_EQ(copy.Height(), window.Height());
  for (int y = 0; y < copy.Height(); ++y) {
    const std::uint8_t* row = copy.ScanLine(y);
    ASSERT_TRUE(std::all_of(row, row + copy.Width() * 3, [](std::uint8_t b) { return b == 0xFF; })) << y;
  }
}

// --- Measuring ---------------------------------------------------------------------------------

class HintMeasure : public HintFixture {
 protected:
  int TextWidth(const vcl::AnsiString& text) { return Canvas().TextWidth(text); }
  int LineHeight() { return Canvas().Font().Metrics().height; }
  vcl::TCanvas& Canvas() {
    canvas_.Font().Assign(hint_->FontRef());
    return canvas_;
  }

  // The window's size for `text` with the component's MaxSize.
  vcl::TPoint SizeFor(const vcl::AnsiString& text) {
    THHintWindow& window = Activate(text, {300, 300}, 0);
    return {window.Width(), window.Height()};
  }

  vcl::TCanvas canvas_;
};

TEST_F(HintMeasure, OneLineIsTheTextPlus24By4) {
  EXPECT_EQ(SizeFor("Short hint"), (TPoint{TextWidth("Short hint") + 24, LineHeight() + 4}));
  // The program's width limit: a hint that fits stays one line.
  hint_->SetMaxSize(125);
  EXPECT_EQ(SizeFor("Exit"), (TPoint{TextWidth("Exit") + 24, LineHeight() + 4}));
}

TEST_F(HintMeasure, WrapsOnlyPastMaxSize) {
  const vcl::AnsiString text = "alpha beta";
  const int width = TextWidth(text);
  hint_->SetMaxSize(width);
  EXPECT_EQ(SizeFor(text), (TPoint{width + 24, LineHeight() + 4})) << "exactly MaxSize is not wrapped";
  hint_->SetMaxSize(width - 1);
  EXPECT_EQ(SizeFor(text), (TPoint{std::max(TextWidth("alpha"), TextWidth("beta")) + 24, 2 * LineHeight() + 4}))
      << "one pixel wider wraps";
  // A word wider than MaxSize stays whole and widens the hint.
  hint_->SetMaxSize(10);
  EXPECT_EQ(SizeFor("Unbreakable"), (TPoint{TextWidth("Unbreakable") + 24, LineHeight() + 4}));
}

TEST_F(HintMeasure, TheTextsOwnLineBreaksMakeLinesBeforeAnyWrapping) {
  hint_->SetMaxSize(1000);
  EXPECT_EQ(SizeFor("short\r\na longer line\nend"), (TPoint{TextWidth("a longer line") + 24, 3 * LineHeight() + 4}));
}

TEST_F(HintMeasure, AnAmpersandIsShownLiterally) {
  hint_->SetMaxSize(1000);
  ASSERT_NE(TextWidth("R&D"), TextWidth("RD"));
  EXPECT_EQ(SizeFor("R&D").x, TextWidth("R&D") + 24);
  EXPECT_EQ(SizeFor("a && b").x, TextWidth("a && b") + 24);
}

// --- Placement ---------------------------------------------------------------------------------

// Corner 0 puts the window 12 pixels right of and below the cursor; 1 its right edge 4 pixels
// left of the cursor and its top 8 below; 2 its left edge 8 right and its bottom 4 above; 3 its
// right edge 4 left and its bottom 4 above. The backend shows it there without the focus.
TEST_F(HintFixture, EachCornerPlacesTheWindowNextToTheCursor) {
  const platform::WindowId focused = desktop_->FocusedWindow();
  ASSERT_EQ(focused, form_->WindowId());
  const TPoint P{700, 600};
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    THHintWindow& window = Activate("Placed", P, corner);
    const TRect r = window.BoundsRect();
    switch (corner) {
      case 0:
        EXPECT_EQ((TPoint{r.left, r.top}), (TPoint{P.x + 12, P.y + 12}));
        break;
      case 1:
        EXPECT_EQ((TPoint{r.right, r.top}), (TPoint{P.x - 4, P.y + 8}));
        break;
      case 2:
        EXPECT_EQ((TPoint{r.left, r.bottom}), (TPoint{P.x + 8, P.y - 4}));
        break;
      default:
        EXPECT_EQ((TPoint{r.right, r.bottom}), (TPoint{P.x - 4, P.y - 4}));
        break;
    }
    const auto* shown = desktop_->Window(window.WindowId());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->visible);
    EXPECT_EQ(shown->kind, platform::WindowKind::Popup);
    EXPECT_EQ(shown->bounds, r);
    EXPECT_EQ(desktop_->ZOrder().back(), window.WindowId()) << "above the other windows";
    EXPECT_EQ(desktop_->FocusedWindow(), focused);
  }
}

// Near an edge the window is not pushed back onto the screen.
TEST_F(HintFixture, NearAScreenEdgeTheWindowMayStandOutside) {
  THHintWindow& window = Activate("Outside", {3, 5}, 3);
  EXPECT_EQ(window.BoundsRect().right, -1);
  EXPECT_EQ(window.BoundsRect().bottom, 1);
  EXPECT_TRUE(window.IsShown());
}

TEST_F(HintFixture, NoHintComponentOnTheMainFormShowsNothing) {
  delete hint_;
  hint_ = nullptr;
  THHintWindow& window = Window();
  window.ActivateHint({10, 10, 50, 30}, "nothing");
  application_->ProcessMessages();
  EXPECT_FALSE(window.IsShown());
  EXPECT_EQ(window.HintComponent(), nullptr);
}

TEST(ClampByte, KeepsValuesWithinAByte) {
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(INT32_MIN), 0);
  EXPECT_EQ(ClampByte(0), 0);
  EXPECT_EQ(ClampByte(128), 128);
  EXPECT_EQ(ClampByte(255), 255);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(INT32_MAX), 255);
}

}  // namespace
}  // namespace baudora::uitest
