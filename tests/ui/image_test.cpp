// The image: a transparent bitmap, an icon through its mask, and pictures that fail to load.
#include "vcl/controls/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "simple_controls_fixture.h"
#include "vcl/forms/form.h"
#include "vcl/layout/layout_loader.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::headless::Rgb;

// A scan line keeps its bytes as blue, green, red, three per pixel, so the order is turned round
// here to compare with a screen pixel.
Rgb RgbOfBgr(const std::uint8_t* px) { return {px[2], px[1], px[0]}; }

// Stands in for a quoted string of a layout, so a test can set a property by name without parsing
// any text. SetByName needs the kind set as well as the text.
TLayoutValue Text(const std::string& utf8) {
  TLayoutValue v;
  v.kind = TLayoutValue::Kind::String;
  v.text = utf8;
  return v;
}

TEST_F(SimpleControls, TransparentBitmapLeavesOutItsBottomLeftColour) {
  auto* image = Add<TImage>(form_, 20, 20, 40, 40);
  image->SetAutoSize(true);
  ASSERT_TRUE(SetByName(*image, "Picture.Resource", Text("cls.bmp")));
  image->SetTransparent(true);
  EXPECT_EQ(image->Width(), 16);
  EXPECT_EQ(image->Height(), 16);
  ShowForm();

  const TBitmap* bitmap = image->Picture()->Bitmap();
  ASSERT_NE(bitmap, nullptr);
  // The key colour is the first pixel of the last row, the bottom left one. Pixels of that colour
  // anywhere in the bitmap must let the green behind the image show.
  const Rgb key = RgbOfBgr(bitmap->ScanLine(bitmap->Height() - 1));
  int left = 0;
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) {
      const Rgb source = RgbOfBgr(bitmap->ScanLine(y) + 3 * x);
      const Rgb expected = source == key ? RgbOfColor(clGreen) : source;
      left += source == key;
      ASSERT_EQ(PixelOf(image, x, y), expected) << "at " << x << "," << y;
    }
  }
  // These two bounds keep the loop above meaningful: the picture must hold pixels of the key
  // colour as well as others.
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 16 * 16);

  // With transparency off the key colour is drawn like the rest. Pump lets the repaint happen
  // before the pixels are read again.
  image->SetTransparent(false);
  Pump();
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) {
      ASSERT_EQ(PixelOf(image, x, y), RgbOfBgr(bitmap->ScanLine(y) + 3 * x)) << "at " << x << "," << y;
    }
  }
}

TEST_F(SimpleControls, IconIsDrawnThroughItsMask) {
  auto* image = Add<TImage>(form_, 20, 20, 16, 16);
  ASSERT_TRUE(image->Picture()->LoadFromResource("hlp.ico"));
  ShowForm();
  const TIcon* icon = image->Picture()->Icon();
  ASSERT_NE(icon, nullptr);
  int masked = 0;
  for (int y = 0; y < icon->Height(); ++y) {
    for (int x = 0; x < icon->Width(); ++x) {
      const std::uint32_t bgr = icon->PixelAt(x, y);
      const Rgb expected = icon->OpaqueAt(x, y) ? Rgb{RedOf(bgr), GreenOf(bgr), BlueOf(bgr)} : RgbOfColor(clGreen);
      masked += !icon->OpaqueAt(x, y);
      ASSERT_EQ(PixelOf(image, x, y), expected) << "at " << x << "," << y;
    }
  }
  // At least one pixel must be masked out, or the loop would have compared opaque pixels only.
  EXPECT_GT(masked, 0);
}

TEST_F(SimpleControls, MissingOrBrokenPictureResourceIsALoadError) {
  auto* image = Add<TImage>(form_, 20, 20, 16, 16);
  // A good icon goes in first, so that the failed loads below have something they could wrongly
  // throw away.
  ASSERT_TRUE(image->Picture()->LoadFromResource("hlp.ico"));
  EXPECT_FALSE(SetByName(*image, "Picture.Resource", Text("nothing.bmp")));
  EXPECT_FALSE(image->Picture()->LoadFromResource("main_form.layout"));  // there, but no picture
  // A failed load leaves the picture as it was.
  EXPECT_NE(image->Picture()->Icon(), nullptr);
  EXPECT_EQ(image->Picture()->Resource(), "hlp.ico");

  // SetByName reports the missing picture by returning false; through the loader the same mistake
  // must surface as a TLayoutError.
  TForm loaded(nullptr);
  EXPECT_THROW(LoadLayoutFromText(loaded,
                                  "object F: TForm\n"
                                  "  object pic: TImage\n"
                                  "    Picture.Resource = 'nothing.bmp'\n"
                                  "  end\n"
                                  "end\n"),
               TLayoutError);
}

}  // namespace
