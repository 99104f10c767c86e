#include "vcl/graphics/image_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "little_endian_bytes.h"
#include "vcl/core/resources.h"

namespace vcl {
namespace {

using test::Bytes;
using test::Put16;
using test::Put32;
using Bgr = std::array<std::uint8_t, 3>;

constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kSilver{0xC0, 0xC0, 0xC0};
constexpr Bgr kMaroon{0, 0, 0x80};
constexpr Bgr kPurple{0x80, 0, 0x80};
constexpr Bgr kYellow{0, 255, 255};
constexpr Bgr kLime{0, 255, 0};

void Patch32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Header {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t size = 40;
  std::uint32_t compression = 0;
};

// A DIB: info header (zero-filled up to its size), colour table, rows padded to 4 bytes.
Bytes Dib(const Header& h, const std::vector<Bgr>& palette, const std::vector<Bytes>& rows) {
  Bytes out;
  Put32(out, h.size);
  Put32(out, static_cast<std::uint32_t>(h.width));
  Put32(out, static_cast<std::uint32_t>(h.height));
  Put16(out, 1);
  Put16(out, h.bitCount);
  Put32(out, h.compression);
  Put32(out, 0);  // image size
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, h.colorsUsed);
  Put32(out, 0);
  out.resize(h.size, 0);
  for (const Bgr& c : palette) out.insert(out.end(), {c[0], c[1], c[2], 0});
  for (Bytes row : rows) {
    row.resize((row.size() + 3) / 4 * 4, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes Bmp(const Bytes& dib, std::size_t paletteEntries) {
  Bytes out{'B', 'M'};
  const std::uint32_t headerSize = dib[0] | dib[1] << 8;
  Put32(out, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(14 + headerSize + paletteEntries * 4));
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

Bytes Ico(const std::vector<Bytes>& images) {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const Bytes& image : images) {
    out.insert(out.end(), {16, 16, 0, 0});  // directory sizes; the decoder trusts the image header
    Put16(out, 1);
    Put16(out, 0);
    Put32(out, static_cast<std::uint32_t>(image.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(image.size());
  }
  for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

Bgr PixelAt(const DecodedImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
  return {image.bgr[at], image.bgr[at + 1], image.bgr[at + 2]};
}

bool OpaqueAt(const DecodedImage& image, int x, int y) { return image.opaque.at(y * image.width + x) != 0; }

std::vector<Bgr> AllPixels(const DecodedImage& image) {
  std::vector<Bgr> out;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) out.push_back(PixelAt(image, x, y));
  return out;
}

// --- The program's own pictures ------------------------------------------------------------

TEST(ImageCodecResources, ClosePictureIsACrossOnSilver) {
  const auto file = FindResource("cls.bmp");
  ASSERT_FALSE(file.empty());
  const auto image = DecodeBmp(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 16);
  EXPECT_TRUE(image->opaque.empty());
  EXPECT_EQ(PixelAt(*image, 0, 15), kSilver);  // the colour drawn transparent
  EXPECT_EQ(PixelAt(*image, 15, 0), kSilver);
  EXPECT_EQ(PixelAt(*image, 7, 7), kMaroon);
  EXPECT_EQ(PixelAt(*image, 1, 14), kMaroon);  // the lower-left arm: rows are not flipped
  EXPECT_EQ(PixelAt(*image, 3, 3), kWhite);    // highlight on the upper-left arm
}

TEST(ImageCodecResources, HelpIconIsABookWithMask) {
  const auto image = DecodeIco(FindResource("hlp.ico"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 16);
  ASSERT_EQ(image->opaque.size(), 256u);
  EXPECT_FALSE(OpaqueAt(*image, 0, 0));
  EXPECT_FALSE(OpaqueAt(*image, 15, 15));
  EXPECT_TRUE(OpaqueAt(*image, 0, 2));
  EXPECT_TRUE(OpaqueAt(*image, 8, 8));
  EXPECT_EQ(PixelAt(*image, 4, 2), kPurple);
  EXPECT_EQ(PixelAt(*image, 7, 3), kYellow);
}

TEST(ImageCodecResources, ApplicationIconHasMaskAndWave) {
  const auto image = DecodeIco(FindResource("mainicon.ico"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 16);
  ASSERT_EQ(image->opaque.size(), 256u);
  EXPECT_FALSE(OpaqueAt(*image, 0, 0));
  EXPECT_TRUE(OpaqueAt(*image, 0, 3));
  EXPECT_EQ(PixelAt(*image, 4, 5), kLime);
}

TEST(ImageCodecResources, MissingNameIsEmpty) {
  EXPECT_TRUE(FindResource("no-such-file.bmp").empty());
  EXPECT_TRUE(FindResource("").empty());
  EXPECT_TRUE(FindResource("cls.bm").empty());
}

// --- Bitmaps of every depth ----------------------------------------------------------------

struct DepthCase {
  const char* name;
  std::uint16_t bitCount;
  std::vector<Bgr> palette;
  std::vector<Bytes> storedRows;  // as in the file: the bottom row first
  std::vector<Bgr> expected;      // 3 x 2, the top row first
};

std::vector<Bgr> Palette256() {
  std::vector<Bgr> palette(256, kBlack);
  palette[7] = kRed;
  palette[200] = kGreen;
  palette[255] = kBlue;
  return palette;
}

const std::vector<DepthCase>& DepthCases() {
  static const std::vector<DepthCase> cases = {
      {"1bpp", 1, {kBlack, kWhite}, {{0xA0}, {0x60}}, {kBlack, kWhite, kWhite, kWhite, kBlack, kWhite}},
      {"4bpp",
       4,
       {kBlack, kRed, kGreen, kBlue},
       {{0x12, 0x30}, {0x30, 0x10}},
       {kBlue, kBlack, kRed, kRed, kGreen, kBlue}},
      {"8bpp", 8, Palette256(), {{7, 200, 255}, {255, 0, 7}}, {kBlue, kBlack, kRed, kRed, kGreen, kBlue}},
      {"24bpp",
       24,
       {},
       {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, kRed, kGreen, kBlue}},
      {"32bpp",
       32,
       {},
       {{0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}},
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, kRed, kGreen, kBlue}},
  };
  return cases;
}

TEST(ImageCodecBmp, DecodesEveryDepthBottomUpAndTopDown) {
  for (const DepthCase& c : DepthCases()) {
    SCOPED_TRACE(c.name);
    const Header header{
        .width = 3, .height = 2, .bitCount = c.bitCount, .colorsUsed = static_cast<std::uint32_t>(c.palette.size())};
    const auto bottomUp = DecodeBmp(Bmp(Dib(header, c.palette, c.storedRows), c.palette.size()));
    ASSERT_TRUE(bottomUp);
    EXPECT_EQ(bottomUp->width, 3);
    EXPECT_EQ(bottomUp->height, 2);
    EXPECT_TRUE(bottomUp->opaque.empty());
    EXPECT_EQ(AllPixels(*bottomUp), c.expected);

    // The same rows stored top-down come out in the other order.
    Header flipped = header;
    flipped.height = -2;
    const auto topDown = DecodeBmp(Bmp(Dib(flipped, c.palette, c.storedRows), c.palette.size()));
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->height, 2);
    std::vector<Bgr> expected(c.expected.begin() + 3, c.expected.end());
    expected.insert(expected.end(), c.expected.begin(), c.expected.begin() + 3);
    EXPECT_EQ(AllPixels(*topDown), expected);
  }
}

TEST(ImageCodecBmp, LargerHeaderAndShortColourTable) {
  // A version-5 header (124 bytes) with a table of two colours: index 3 lies past it and draws black.
  const Header header{.width = 3, .height = 1, .bitCount = 4, .colorsUsed = 2, .size = 124};
  const std::vector<Bgr> palette{kWhite, kRed};
  const auto image = DecodeBmp(Bmp(Dib(header, palette, {{0x01, 0x30}}), palette.size()));
  ASSERT_TRUE(image);
  EXPECT_EQ(AllPixels(*image), (std::vector<Bgr>{kWhite, kRed, kBlack}));
}

TEST(ImageCodecBmp, PixelsFollowTheFileHeaderOffset) {
  // A gap between the colour table and the pixels, as some writers leave.
  const Header header{.width = 1, .height = 1, .bitCount = 24};
  Bytes file = Bmp(Dib(header, {}, {}), 0);
  file.insert(file.end(), {0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 0});
  Patch32(file, 10, static_cast<std::uint32_t>(file.size() - 4));
  Patch32(file, 2, static_cast<std::uint32_t>(file.size()));
  const auto image = DecodeBmp(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelAt(*image, 0, 0), (Bgr{1, 2, 3}));
}

// --- Icons ---------------------------------------------------------------------------------

// A 16 x 16 icon image of one colour, with the mask bit set on the top row only.
Bytes IconImage(std::uint16_t bitCount, Bgr colour) {
  const Header header{.width = 16, .height = 32, .bitCount = bitCount};
  std::vector<Bgr> palette;
  Bytes row;
  if (bitCount <= 8) {
    palette.assign(std::size_t{1} << bitCount, kBlack);
    palette[1] = colour;
    // Every pixel takes index 1.
    if (bitCount == 1) row.assign(2, 0xFF);
    if (bitCount == 4) row.assign(8, 0x11);
    if (bitCount == 8) row.assign(16, 1);
  } else {
    for (int x = 0; x < 16; ++x) {
      row.insert(row.end(), colour.begin(), colour.end());
      if (bitCount == 32) row.push_back(0);
    }
  }
  std::vector<Bytes> rows(16, row);
  // The mask, bottom row first: only the last stored row (the top of the picture) is see-through.
  for (int y = 0; y < 15; ++y) rows.push_back({0x00, 0x00});
  rows.push_back({0xFF, 0xFF});
  return Dib(header, palette, rows);
}

TEST(ImageCodecIco, EveryDepthWithItsMask) {
  for (std::uint16_t bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const auto image = DecodeIco(Ico({IconImage(bits, kGreen)}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(PixelAt(*image, 5, 9), kGreen);
    // The 32-bit image has no alpha at all, so its mask decides too.
    EXPECT_FALSE(OpaqueAt(*image, 3, 0));
    EXPECT_TRUE(OpaqueAt(*image, 3, 1));
    EXPECT_TRUE(OpaqueAt(*image, 15, 15));
  }
}

TEST(ImageCodecIco, AlphaDecidesFor32Bits) {
  Bytes image = IconImage(32, kBlue);
  const std::size_t bits = 40;
  // Stored row 0 is the bottom row: pixel (0,15) alpha 128, pixel (1,15) alpha 127.
  image[bits + 3] = 128;
  image[bits + 7] = 127;
  const auto decoded = DecodeIco(Ico({image}));
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(OpaqueAt(*decoded, 0, 15));
  EXPECT_FALSE(OpaqueAt(*decoded, 1, 15));
  EXPECT_FALSE(OpaqueAt(*decoded, 5, 5));  // alpha 0 although the mask says drawn
}

TEST(ImageCodecIco, PicksTheRichest16x16Image) {
  Bytes big = Dib({.width = 32, .height = 64, .bitCount = 24}, {}, std::vector<Bytes>(64, Bytes(96, 0x40)));
  const auto picked = DecodeIco(Ico({big, IconImage(4, kRed), IconImage(8, kBlue), IconImage(4, kGreen)}));
  ASSERT_TRUE(picked);
  EXPECT_EQ(PixelAt(*picked, 8, 8), kBlue);

  // Among equals the first wins.
  const auto tie = DecodeIco(Ico({IconImage(4, kRed), IconImage(4, kGreen)}));
  ASSERT_TRUE(tie);
  EXPECT_EQ(PixelAt(*tie, 8, 8), kRed);

  // Without a 16 x 16 image the first one is taken.
  const auto first = DecodeIco(Ico({big}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 32);
  EXPECT_EQ(first->height, 32);
}

TEST(ImageCodecIco, PngImageIsRefused) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.resize(64, 0);
  EXPECT_FALSE(DecodeIco(Ico({png})));
}

// --- Malformed input -----------------------------------------------------------------------

Bytes ValidBmp() {
  const std::vector<Bgr> palette{kBlack, kRed, kGreen, kBlue};
  return Bmp(Dib({.width = 3, .height = 2, .bitCount = 4, .colorsUsed = 4}, palette, {{0x12, 0x30}, {0x30, 0x10}}), 4);
}

Bytes ValidIco() { return Ico({IconImage(4, kRed)}); }

TEST(ImageCodecMalformed, EveryTruncationIsRefused) {
  for (const Bytes& whole : {ValidBmp(), ValidIco()}) {
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const Bytes cut(whole.begin(), whole.begin() + size);
      EXPECT_FALSE(DecodeBmp(cut)) << size;
      EXPECT_FALSE(DecodeIco(cut)) << size;
    }
  }
}

struct MalformedCase {
  const char* name;
  Bytes file;
  bool icon;
};

std::vector<MalformedCase> MalformedCases() {
  std::vector<MalformedCase> cases;
  auto bmp = [&](const char* name, auto change) {
    Bytes file = ValidBmp();
    change(file);
    cases.push_back({name, file, false});
  };
  auto ico = [&](const char* name, auto change) {
    Bytes file = ValidIco();
    change(file);
    cases.push_back({name, file, true});
  };
  constexpr std::size_t kBmpInfo = 14;  // the info header's start in a bitmap file
  constexpr std::size_t kIcoInfo = 22;  // and in the one-image icon file
  bmp("bad magic", [](Bytes& f) { f[0] = 'M'; });
  bmp("header size too small", [](Bytes& f) { Patch32(f, kBmpInfo, 12); });
  bmp("header size past the end", [](Bytes& f) { Patch32(f, kBmpInfo, 0xFFFFFFF0); });
  bmp("width 0", [](Bytes& f) { Patch32(f, kBmpInfo + 4, 0); });
  bmp("negative width", [](Bytes& f) { Patch32(f, kBmpInfo + 4, static_cast<std::uint32_t>(-3)); });
  bmp("width 100000", [](Bytes& f) { Patch32(f, kBmpInfo + 4, 100000); });
  bmp("height 0", [](Bytes& f) { Patch32(f, kBmpInfo + 8, 0); });
  bmp("height 100000", [](Bytes& f) { Patch32(f, kBmpInfo + 8, 100000); });
  bmp("height -100000", [](Bytes& f) { Patch32(f, kBmpInfo + 8, static_cast<std::uint32_t>(-100000)); });
  bmp("most negative height", [](Bytes& f) { Patch32(f, kBmpInfo + 8, 0x80000000u); });
  bmp("16 bits a pixel", [](Bytes& f) { f[kBmpInfo + 14] = 16; });
  bmp("0 bits a pixel", [](Bytes& f) { f[kBmpInfo + 14] = 0; });
  bmp("run-length compressed", [](Bytes& f) { Patch32(f, kBmpInfo + 16, 2); });
  // 17 colours for 4 bits a pixel, all of them present in the file.
  cases.push_back({"more colours than the depth allows",
                   Bmp(Dib({.width = 3, .height = 2, .bitCount = 4, .colorsUsed = 17}, std::vector<Bgr>(17, kRed),
                           {{0x12, 0x30}, {0x30, 0x10}}),
                       17),
                   false});
  bmp("whole table of 16 colours past the end", [](Bytes& f) { Patch32(f, kBmpInfo + 32, 0); });
  bmp("palette past the end", [](Bytes& f) {
    f.resize(14 + 40 + 8);  // two of four colours
    Patch32(f, 10, 14 + 40);
  });
  bmp("bits past the end", [](Bytes& f) { Patch32(f, 10, static_cast<std::uint32_t>(f.size() - 4)); });
  bmp("bits offset far past the end", [](Bytes& f) { Patch32(f, 10, 0xFFFFFFFF); });
  bmp("4096 x 4096 claimed by a small file", [](Bytes& f) {
    Patch32(f, kBmpInfo + 4, 4096);
    Patch32(f, kBmpInfo + 8, 4096);
  });
  ico("bad reserved word", [](Bytes& f) { f[0] = 1; });
  ico("cursor type", [](Bytes& f) { f[2] = 2; });
  ico("no images", [](Bytes& f) { f[4] = 0; });
  ico("more images than entries", [](Bytes& f) { f[4] = 200; });
  ico("image size 0", [](Bytes& f) { Patch32(f, 6 + 8, 0); });
  ico("image offset past the end", [](Bytes& f) { Patch32(f, 6 + 12, 5000); });
  ico("offset plus size wraps", [](Bytes& f) {
    Patch32(f, 6 + 8, 0xFFFFFFF0);
    Patch32(f, 6 + 12, 0x20);
  });
  ico("width 0", [](Bytes& f) { Patch32(f, kIcoInfo + 4, 0); });
  ico("negative width", [](Bytes& f) { Patch32(f, kIcoInfo + 4, static_cast<std::uint32_t>(-16)); });
  ico("height 100000", [](Bytes& f) { Patch32(f, kIcoInfo + 8, 100000); });
  ico("negative height", [](Bytes& f) { Patch32(f, kIcoInfo + 8, static_cast<std::uint32_t>(-32)); });
  ico("odd height", [](Bytes& f) { Patch32(f, kIcoInfo + 8, 31); });
  ico("16 bits a pixel", [](Bytes& f) { f[kIcoInfo + 14] = 16; });
  ico("mask cut off", [](Bytes& f) {
    Patch32(f, 6 + 8, 40 + 64 + 128);
    f.resize(kIcoInfo + 40 + 64 + 128);
  });
  return cases;
}

TEST(ImageCodecMalformed, CasesAreRefused) {
  for (const MalformedCase& c : MalformedCases()) {
    SCOPED_TRACE(c.name);
    if (c.icon) {
      EXPECT_FALSE(DecodeIco(c.file));
    } else {
      EXPECT_FALSE(DecodeBmp(c.file));
    }
    // Neither decoder takes the other's format.
    EXPECT_FALSE(c.icon ? DecodeBmp(c.file) : DecodeIco(c.file));
  }
}

TEST(ImageCodecMalformed, UnchangedFilesDecode) {
  // Guards the table above: each case breaks one field of a file that is otherwise good.
  EXPECT_TRUE(DecodeBmp(ValidBmp()));
  EXPECT_TRUE(DecodeIco(ValidIco()));
}

}  // namespace
}  // namespace vcl
