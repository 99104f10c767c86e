// Drawing by device context: text through a canvas's context, copies between pictures, and the
// desktop window's context as a copy of the screen.
#include "winapi/gdi.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/graphics/canvas.h"
#include "winapi/window_pos.h"

namespace winapi {
namespace {

using vcl::TBitmap;
using vcl::TColor;

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override { desktop_ = &platform::headless::Install(); }
  void TearDown() override { platform::Uninstall(); }

  // A bitmap filled with one colour.
  static void Fill(TBitmap& bitmap, int width, int height, TColor color) {
    bitmap.SetSize(width, height);
    bitmap.Canvas().Brush().Color = color;
    bitmap.Canvas().FillRect({0, 0, width, height});
  }

  platform::headless::HeadlessBackend* desktop_ = nullptr;
};

TEST_F(GdiTest, DrawTextThroughACanvasContextMeasuresAndDrawsAsTheCanvasDoes) {
  TBitmap bitmap;
  Fill(bitmap, 120, 40, vcl::clWhite);
  vcl::TCanvas& canvas = bitmap.Canvas();
  const HDC dc = CanvasDC(canvas);

  RECT r{5, 7, 5, 7};
  const int height = DrawTextA(dc, "a&b c", -1, &r, DT_CALCRECT | DT_NOPREFIX);
  vcl::TRect expected{5, 7, 5, 7};
  vcl::DrawTextAnsi(canvas, "a&b c", expected, vcl::DT_CALCRECT | vcl::DT_NOPREFIX);
  EXPECT_EQ((vcl::TRect{r.left, r.top, r.right, r.bottom}), expected);
  EXPECT_EQ(height, r.bottom - r.top);

  // A count takes that many characters; the wide function measures the same text alike.
  RECT three{0, 0, 0, 0};
  DrawTextA(dc, "a&b c", 3, &three, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(three.right, canvas.TextWidth("a&b"));
  RECT wide{5, 7, 5, 7};
  DrawTextW(dc, u"a&b c", -1, &wide, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(wide.right, r.right);
  EXPECT_EQ(wide.bottom, r.bottom);

  // Drawing leaves the rectangle as it is and puts the text in the canvas's font colour.
  canvas.Font().SetColor(vcl::clRed);
  RECT box{0, 0, 120, 40};
  EXPECT_GT(DrawTextA(dc, "Hint", -1, &box, DT_NOPREFIX), 0);
  EXPECT_EQ(box.right, 120);
  bool red = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) red = red || canvas.PixelAt(x, y) == vcl::clRed;
  }
  EXPECT_TRUE(red);

  EXPECT_EQ(DrawTextA(nullptr, "x", -1, &box, 0), 0);
  EXPECT_EQ(DrawTextA(dc, "x", -1, nullptr, 0), 0);
}

TEST_F(GdiTest, BitBltCopiesBetweenCanvasesFromTheSourceOriginIntoTheDestinationClip) {
  TBitmap source;
  Fill(source, 10, 10, vcl::clBlue);
  source.Canvas().Pixel(4, 5, vcl::clRed);
  source.Canvas().SetOrigin({2, 3});  // the context's (0, 0) is the picture's (2, 3)
  TBitmap dest;
  Fill(dest, 10, 10, vcl::clWhite);
  dest.Canvas().SetClip({0, 0, 6, 10});

  EXPECT_EQ(BitBlt(CanvasDC(dest.Canvas()), 1, 1, 8, 8, CanvasDC(source.Canvas()), 1, 1, SRCCOPY), 1);
  // Picture (4, 5) = context (2, 2) of the source, copied from (1, 1) to (1, 1): lands at (2, 2).
  EXPECT_EQ(dest.Canvas().PixelAt(2, 2), vcl::clRed);
  EXPECT_EQ(dest.Canvas().PixelAt(1, 1), vcl::clBlue);
  EXPECT_EQ(dest.Canvas().PixelAt(0, 0), vcl::clWhite);
  // Past the clip and past the source picture's right edge (context x 8 = picture x 10) nothing.
  dest.Canvas().SetClip({0, 0, 10, 10});
  EXPECT_EQ(dest.Canvas().PixelAt(6, 2), vcl::clWhite);

  EXPECT_EQ(BitBlt(CanvasDC(dest.Canvas()), 0, 0, 2, 2, CanvasDC(source.Canvas()), 0, 0, 0x00EE0086), 0);
  EXPECT_EQ(BitBlt(nullptr, 0, 0, 2, 2, CanvasDC(source.Canvas()), 0, 0, SRCCOPY), 0);
}

TEST_F(GdiTest, TheDesktopContextCopiesWhatTheScreenShows) {
  // A red window over the grey desktop.
  const platform::WindowId window = desktop_->CreateWindow(platform::WindowKind::Main);
  desktop_->SetBounds(window, {100, 50, 110, 60});
  TBitmap red;
  Fill(red, 10, 10, vcl::clRed);
  desktop_->Present(window, red.View(), {0, 0, 10, 10});
  desktop_->Show(window, false);

  EXPECT_EQ(GetWindowDC(static_cast<HWND>(window)), nullptr);  // only the desktop's
  const HWND desktopWindow = GetDesktopWindow();
  const HDC screen = GetWindowDC(desktopWindow);
  ASSERT_NE(screen, nullptr);
  TBitmap copy;
  Fill(copy, 20, 20, vcl::clWhite);
  EXPECT_EQ(BitBlt(CanvasDC(copy.Canvas()), 0, 0, 20, 20, screen, 95, 45, SRCCOPY), 1);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const platform::headless::Rgb shown = desktop_->ScreenPixel({95 + x, 45 + y});
      EXPECT_EQ(copy.Canvas().PixelAt(x, y), static_cast<TColor>(shown.b << 16 | shown.g << 8 | shown.r))
          << x << "," << y;
    }
  }
  EXPECT_EQ(copy.Canvas().PixelAt(10, 10), vcl::clRed);

  // The screen's context cannot be drawn on, and one given back reads nothing.
  EXPECT_EQ(BitBlt(screen, 0, 0, 2, 2, CanvasDC(copy.Canvas()), 0, 0, SRCCOPY), 0);
  EXPECT_EQ(ReleaseDC(desktopWindow, screen), 1);
  EXPECT_EQ(ReleaseDC(desktopWindow, screen), 0);
  EXPECT_EQ(BitBlt(CanvasDC(copy.Canvas()), 0, 0, 2, 2, screen, 0, 0, SRCCOPY), 0);
}

TEST_F(GdiTest, GetCursorPosReadsThePointer) {
  desktop_->MouseMove({321, 123});
  POINT p{0, 0};
  EXPECT_EQ(GetCursorPos(&p), 1);
  EXPECT_EQ(p.x, 321);
  EXPECT_EQ(p.y, 123);
  EXPECT_EQ(GetCursorPos(nullptr), 0);
}

}  // namespace
}  // namespace winapi
