// 24-bit bitmaps and icons: storage, resizing, loading, transparency.
#include "vcl/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "little_endian_bytes.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/graphics/canvas.h"

namespace vcl {
namespace {

using test::Bytes;
using test::Put16;
using test::Put32;

void PutInfoHeader(Bytes& b, int width, int height) {
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);   // planes
  Put16(b, 24);  // bits a pixel
  for (int i = 0; i < 6; ++i) Put32(b, 0);
}

// A .bmp file; pixels given as 0xRRGGBB, top row first.
Bytes BmpFile(int width, const std::vector<std::uint32_t>& rgb) {
  Bytes rows;
  for (int y = static_cast<int>(rgb.size()) / width - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = rgb[static_cast<std::size_t>(y * width + x)];
      rows.insert(rows.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                               static_cast<std::uint8_t>(c >> 16)});
    }
    while (rows.size() % 4 != 0) rows.push_back(0);
  }
  Bytes file = {'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(54 + rows.size()));
  Put32(file, 0);
  Put32(file, 54);
  PutInfoHeader(file, width, static_cast<int>(rgb.size()) / width);
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

// A 16 x 16 24-bit .ico: colour `rgb` everywhere except the 2 x 2 block at (x, y) = (4, 0),
// which the mask leaves out, and a red pixel at (1, 2).
Bytes IcoFile() {
  Bytes image;
  PutInfoHeader(image, 16, 32);
  for (int y = 15; y >= 0; --y) {
    for (int x = 0; x < 16; ++x) {
      const bool red = x == 1 && y == 2;
      image.insert(image.end(),
                   {0x00, static_cast<std::uint8_t>(red ? 0x00 : 0x80), static_cast<std::uint8_t>(red ? 0xFF : 0x00)});
    }
  }
  for (int y = 15; y >= 0; --y) {                    // AND mask, 1 = left out; rows of 4 bytes
    const std::uint8_t first = y < 2 ? 0x0C : 0x00;  // bits for x = 4, 5
    image.insert(image.end(), {first, 0, 0, 0});
  }
  Bytes file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, 1);
  file.insert(file.end(), {16, 16, 0, 0});
  Put16(file, 1);
  Put16(file, 24);
  Put32(file, static_cast<std::uint32_t>(image.size()));
  Put32(file, 22);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

std::uint32_t PixelOf(const TBitmap& b, int x, int y) {
  const std::uint8_t* p = b.ScanLine(y) + x * 3;
  return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);  // 0x00BBGGRR
}

TEST(BitmapTest, RowsAreAlignedAndNewPixelsWhite) {
  struct Case {
    int width, stride;
  };
  for (Case c : {Case{1, 4}, Case{4, 12}, Case{5, 16}, Case{297, 892}}) {
    TBitmap b;
    b.SetSize(c.width, 3);
    EXPECT_EQ(b.Stride(), c.stride) << c.width;
    EXPECT_EQ(b.View().stride, c.stride);
    EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), c.stride);
    EXPECT_EQ(PixelOf(b, c.width - 1, 2), 0xFFFFFFu);
  }
  TBitmap empty;
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.TransparentColor(), clNone);
  empty.SetSize(-5, 3);
  EXPECT_EQ(empty.Width(), 0);
}

TEST(BitmapTest, ResizingKeepsWhatStillFits) {
  TBitmap b;
  b.SetSize(3, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) b.ScanLine(y)[x * 3] = static_cast<std::uint8_t>(10 * y + x);
  }
  b.SetSize(2, 4);
  EXPECT_EQ(b.ScanLine(2)[3], 21);
  EXPECT_EQ(PixelOf(b, 1, 3), 0xFFFFFFu) << "new row";
  b.SetWidth(4);
  EXPECT_EQ(b.ScanLine(1)[3], 11);
  EXPECT_EQ(PixelOf(b, 2, 1), 0xFFFFFFu) << "new column, not the old third column";
}

TEST(BitmapTest, CanvasFollowsTheBitmapThroughResizes) {
  platform::headless::Install();
  TBitmap b;
  b.SetSize(2, 2);
  TCanvas& canvas = b.Canvas();
  b.SetSize(30, 20);
  canvas.Pixel(29, 19, clRed);
  EXPECT_EQ(PixelOf(b, 29, 19), static_cast<std::uint32_t>(clRed));
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 30, 20}));
  b.SetSize(3, 3);
  canvas.Rectangle(0, 0, 100, 100);  // must stay inside the smaller picture
  EXPECT_EQ(PixelOf(b, 0, 2), static_cast<std::uint32_t>(clBlack));
  EXPECT_EQ(PixelOf(b, 2, 2), static_cast<std::uint32_t>(clWhite));
  platform::Uninstall();
}

TEST(BitmapTest, TransparentColourIsTheBottomLeftPixel) {
  TBitmap b;
  b.SetSize(3, 2);
  std::uint8_t* bottom = b.ScanLine(1);
  bottom[0] = 0x11;  // blue
  bottom[1] = 0x22;
  bottom[2] = 0x33;  // red
  EXPECT_EQ(b.TransparentColor(), static_cast<TColor>(0x112233));
}

TEST(BitmapTest, LoadsABmpFileAndRefusesBrokenOnes) {
  TBitmap b;
  ASSERT_TRUE(b.LoadFromBytes(BmpFile(3, {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0x708090})));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(PixelOf(b, 0, 0), static_cast<std::uint32_t>(clRed));
  EXPECT_EQ(PixelOf(b, 1, 0), static_cast<std::uint32_t>(clLime));
  EXPECT_EQ(PixelOf(b, 2, 0), static_cast<std::uint32_t>(clBlue));
  EXPECT_EQ(PixelOf(b, 0, 1), 0x302010u);
  EXPECT_EQ(b.TransparentColor(), static_cast<TColor>(0x302010));

  Bytes broken = BmpFile(3, {1, 2, 3, 4, 5, 6});
  broken.resize(broken.size() - 4);
  EXPECT_FALSE(b.LoadFromBytes(broken));
  EXPECT_FALSE(b.LoadFromBytes({}));
  EXPECT_EQ(b.Width(), 3) << "unchanged after a failure";
  EXPECT_EQ(PixelOf(b, 0, 0), static_cast<std::uint32_t>(clRed));
}

TEST(BitmapTest, AssignCopiesPixelsAndTransparency) {
  TBitmap a;
  a.SetSize(2, 2);
  a.ScanLine(0)[0] = 7;
  a.SetTransparent(true);
  TBitmap b;
  ASSERT_TRUE(b.Assign(a));
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.ScanLine(0)[0], 7);
  EXPECT_TRUE(b.Transparent());
  a.ScanLine(0)[0] = 8;
  EXPECT_EQ(b.ScanLine(0)[0], 7) << "a copy, not a share";
  TIcon icon;
  EXPECT_FALSE(b.Assign(icon));
}

TEST(BitmapTest, LayoutSetsPublishedProperties) {
  TBitmap b;
  const TPropInfo* width = TBitmap::StaticClass().FindProperty("Width");
  ASSERT_NE(width, nullptr);
  TLayoutValue v;
  v.integer = 5;
  EXPECT_TRUE(width->set(b, v));
  EXPECT_EQ(b.Width(), 5);
  EXPECT_TRUE(TIcon::StaticClass().InheritsFrom(TPersistent::StaticClass()));
}

TEST(IconTest, KeepsColoursAndMask) {
  TIcon icon;
  EXPECT_TRUE(icon.Empty());
  ASSERT_TRUE(icon.LoadFromBytes(IcoFile()));
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(icon.PixelAt(1, 2), static_cast<std::uint32_t>(clRed));
  EXPECT_EQ(icon.PixelAt(0, 0), static_cast<std::uint32_t>(clGreen));
  EXPECT_FALSE(icon.OpaqueAt(4, 0));
  EXPECT_FALSE(icon.OpaqueAt(5, 1));
  EXPECT_TRUE(icon.OpaqueAt(6, 1));
  EXPECT_TRUE(icon.OpaqueAt(4, 2));
  EXPECT_FALSE(icon.OpaqueAt(16, 0)) << "outside";

  const platform::IconImage image = icon.ToIconImage();
  ASSERT_EQ(image.argb.size(), 256u);
  EXPECT_EQ(image.argb[2 * 16 + 1], 0xFFFF0000u);
  EXPECT_EQ(image.argb[0], 0xFF008000u);
  EXPECT_EQ(image.argb[4] >> 24, 0u);

  EXPECT_FALSE(icon.LoadFromBytes(BmpFile(1, {0})));
  EXPECT_EQ(icon.Width(), 16) << "unchanged after a failure";
}

TEST(IconTest, DrawingLeavesMaskedPixelsAlone) {
  platform::headless::Install();
  TIcon icon;
  ASSERT_TRUE(icon.LoadFromBytes(IcoFile()));
  TBitmap b;
  b.SetSize(20, 20);
  b.Canvas().Draw(2, 2, icon);
  EXPECT_EQ(PixelOf(b, 6, 2), 0xFFFFFFu) << "masked: the white stays";
  EXPECT_EQ(PixelOf(b, 7, 3), 0xFFFFFFu);
  EXPECT_EQ(PixelOf(b, 8, 2), static_cast<std::uint32_t>(clGreen));
  EXPECT_EQ(PixelOf(b, 3, 4), static_cast<std::uint32_t>(clRed));
  EXPECT_EQ(PixelOf(b, 18, 18), 0xFFFFFFu) << "beyond the icon";
  EXPECT_EQ(PixelOf(b, 17, 17), static_cast<std::uint32_t>(clGreen));
  platform::Uninstall();
}

}  // namespace
}  // namespace vcl
