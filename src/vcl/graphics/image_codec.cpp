/*
 * Decodes uncompressed BMP files and one image of an ICO file into rows of blue, green, red bytes,
 * top row first; icons also get an opaque flag for each pixel. Both entry points check their
 * file's own header, then share the same steps: read the DIB header, check depth and size, read
 * the colour table, allocate, and unpack the rows. The raw readers do no bounds checks, so a Has
 * test must come before them, and the size check must come before allocation. Data that fails a
 * check ends the decoding with no image.
 */
#include "vcl/graphics/image_codec.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace vcl {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Bgr = std::array<std::uint8_t, 3>;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;

// Sizes are computed in 64 bits from 32-bit fields, so none of these sums can wrap.
bool Has(Bytes data, std::uint64_t offset, std::uint64_t count) {
  // Subtracting instead of adding offset and count avoids a wrap, and the first test keeps the
  // subtraction from going below zero. With 10 bytes, offset 8 and count 4 fail because only 2
  // remain.
  return offset <= data.size() && count <= data.size() - offset;
}

std::uint16_t U16(Bytes data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8); }

// Little-endian. Bytes are widened to unsigned before the shift, as a top byte of 128 or more
// shifted by 24 would not fit a signed int. The caller has already checked the range.
std::uint32_t U32(Bytes data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

std::int32_t I32(Bytes data, std::size_t at) { return static_cast<std::int32_t>(U32(data, at)); }

// Just the header fields the decoders use. Height is signed because a negative one in a BMP means
// that the top row is stored first.
struct DibHeader {
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
};

// `dib` starts at the info header. The old 12-byte core header is not accepted.
std::optional<DibHeader> ReadDibHeader(Bytes dib) {
  if (!Has(dib, 0, 4)) return std::nullopt;
  DibHeader h;
  h.size = U32(dib, 0);
  // Longer headers are accepted and their extra fields ignored; the size is kept because the
  // colour table starts right after it.
  if (h.size < kInfoHeaderSize || !Has(dib, 0, h.size)) return std::nullopt;
  h.width = I32(dib, 4);
  h.height = I32(dib, 8);
  h.bitCount = U16(dib, 14);
  h.compression = U32(dib, 16);
  h.colorsUsed = U32(dib, 32);
  return h;
}

bool SupportedBitCount(std::uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Entries in the colour table that follows the header. Pictures of more than 8 bits a pixel may
// carry an unused table; it still takes room before the pixels.
std::optional<std::uint32_t> PaletteEntries(const DibHeader& h) {
  // A count of 0 stands for the full table, so 4 bits give 16 entries; a count above the full
  // table is refused.
  if (h.bitCount <= 8) {
    const std::uint32_t full = 1u << h.bitCount;
    if (h.colorsUsed > full) return std::nullopt;
    return h.colorsUsed == 0 ? full : h.colorsUsed;
  }
  if (h.colorsUsed > 256) return std::nullopt;
  return h.colorsUsed;
}

// Each entry takes 4 bytes, of which the fourth is ignored. Zero entries give an empty table,
// which is still a success.
std::optional<std::vector<Bgr>> ReadPalette(Bytes data, std::uint64_t offset, std::uint32_t entries) {
  if (!Has(data, offset, std::uint64_t{entries} * 4)) return std::nullopt;
  std::vector<Bgr> palette(entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t at = static_cast<std::size_t>(offset) + i * 4;
    palette[i] = {data[at], data[at + 1], data[at + 2]};
  }
  return palette;
}

std::uint64_t RowStride(int width, int bitCount) {
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4
  // units, so the row takes 16 bytes.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

bool SaneSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// Fills `out.bgr` (already sized) from the pixel rows at `offset`. With `alpha` given, 32-bit
// pixels also report their alpha there. False when the rows do not fit in `data`.
bool ReadPixels(Bytes data, std::uint64_t offset, int bitCount, const std::vector<Bgr>& palette, bool topDown,
                DecodedImage& out, std::vector<std::uint8_t>* alpha) {
  const std::uint64_t stride = RowStride(out.width, bitCount);
  // This one check covers the whole block of rows, so the loops below index without further tests.
  if (!Has(data, offset, stride * static_cast<std::uint64_t>(out.height))) return false;
  static constexpr Bgr kBlack{0, 0, 0};
  for (int row = 0; row < out.height; ++row) {
    // Rows usually run from the bottom up: with height 3, stored row 0 lands in y 2.
    const int y = topDown ? row : out.height - 1 - row;
    const std::uint8_t* src = data.data() + offset + stride * static_cast<std::uint64_t>(row);
    std::uint8_t* dst = out.bgr.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) * 3;
    for (int x = 0; x < out.width; ++x, dst += 3) {
      unsigned index = 0;
      switch (bitCount) {
        case 1:
          // The leftmost pixel is the highest bit: x 10 is in byte 1, bit 5.
          index = (src[x >> 3] >> (7 - (x & 7))) & 1u;
          break;
        case 4:
          // The even pixel of each pair sits in the high half of the byte.
          index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
          break;
        case 8:
          index = src[x];
          break;
        case 24:
          dst[0] = src[x * 3];
          dst[1] = src[x * 3 + 1];
          dst[2] = src[x * 3 + 2];
          // Goes on to the next pixel of the row, past the colour table lookup, which applies only
          // to indexed depths.
          continue;
        default:  // 32
          dst[0] = src[x * 4];
          dst[1] = src[x * 4 + 1];
          dst[2] = src[x * 4 + 2];
          if (alpha) (*alpha)[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + x] = src[x * 4 + 3];
          continue;
      }
      // An index past a short colour table draws black, as the system does.
      const Bgr& colour = index < palette.size() ? palette[index] : kBlack;
      dst[0] = colour[0];
      dst[1] = colour[1];
      dst[2] = colour[2];
    }
  }
  return true;
}

DecodedImage Allocate(int width, int height) {
  DecodedImage image;
  image.width = width;
  image.height = height;
  // The factors are widened before multiplying, so the product is not computed in int. The opaque
  // flags are not filled here; the icon decoder does that.
  image.bgr.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  return image;
}

// One image of an icon file: a DIB whose height counts the colour rows and the AND-mask rows.
std::optional<DecodedImage> DecodeIconImage(Bytes dib) {
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  if (Has(dib, 0, 4) && std::equal(std::begin(kPngSignature), std::end(kPngSignature), dib.begin())) {
    return std::nullopt;
  }
  const auto header = ReadDibHeader(dib);
  if (!header || header->compression != kBiRgb || !SupportedBitCount(header->bitCount)) return std::nullopt;
  // Half of the height is colour and half is mask, so a 16-pixel icon says 32. An odd or negative
  // height cannot be split that way and is refused.
  if (header->height <= 0 || header->height % 2 != 0) return std::nullopt;
  const int height = header->height / 2;
  if (!SaneSize(header->width, height)) return std::nullopt;
  const auto entries = PaletteEntries(*header);
  if (!entries) return std::nullopt;
  // Read at every depth, unlike for a BMP: an icon image has no offset to its pixels, so they are
  // found by skipping the table.
  const auto palette = ReadPalette(dib, header->size, *entries);
  if (!palette) return std::nullopt;

  DecodedImage image = Allocate(header->width, height);
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  const bool hasAlpha = header->bitCount == 32;
  std::vector<std::uint8_t> alpha(hasAlpha ? pixels : 0);
  const std::uint64_t bitsOffset = std::uint64_t{header->size} + std::uint64_t{*entries} * 4;
  if (!ReadPixels(dib, bitsOffset, header->bitCount, *palette, false, image, hasAlpha ? &alpha : nullptr)) {
    return std::nullopt;
  }

  // For 16 by 16 at 4 bits with a full table and a 40-byte header, the colour rows start at 40 +
  // 64 = 104 and take 16 * 8 = 128 bytes, so the mask starts at 232.
  const std::uint64_t maskOffset =
      bitsOffset + RowStride(image.width, header->bitCount) * static_cast<std::uint64_t>(image.height);
  const std::uint64_t maskStride = RowStride(image.width, 1);
  const bool hasMask = Has(dib, maskOffset, maskStride * static_cast<std::uint64_t>(image.height));
  // A 32-bit image may leave the mask out; the others need it.
  if (!hasMask && !hasAlpha) return std::nullopt;

  image.opaque.assign(pixels, 1);
  bool alphaUsed = false;
  // Alpha that is zero throughout counts as not filled in; taken literally, it would make the
  // whole icon invisible.
  for (std::uint8_t a : alpha) alphaUsed = alphaUsed || a != 0;
  if (alphaUsed) {
    // Opacity is all or nothing here, so 127 becomes clear and 128 opaque. The mask is not
    // consulted in this case. With neither alpha nor mask, the pixels keep the 1 assigned above.
    for (std::size_t i = 0; i < pixels; ++i) image.opaque[i] = alpha[i] >= 128 ? 1 : 0;
  } else if (hasMask) {
    for (int row = 0; row < image.height; ++row) {
      const int y = image.height - 1 - row;
      const std::uint8_t* src = dib.data() + maskOffset + maskStride * static_cast<std::uint64_t>(row);
      std::uint8_t* dst = image.opaque.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
      // A set mask bit means transparent, hence the inversion. The mask rows run from the bottom
      // up like the colour rows.
      for (int x = 0; x < image.width; ++x) dst[x] = ((src[x >> 3] >> (7 - (x & 7))) & 1u) ? 0 : 1;
    }
  }
  return image;
}

}  // namespace

std::optional<DecodedImage> DecodeBmp(Bytes file) {
  if (!Has(file, 0, kFileHeaderSize) || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  const std::uint32_t bitsOffset = U32(file, 10);
  const Bytes dib = file.subspan(kFileHeaderSize);
  const auto header = ReadDibHeader(dib);
  if (!header || header->compression != kBiRgb || !SupportedBitCount(header->bitCount)) return std::nullopt;
  const bool topDown = header->height < 0;
  // Negated in 64 bits because the lowest 32-bit height has no positive 32-bit counterpart;
  // SaneSize then refuses it.
  const std::int64_t height = topDown ? -std::int64_t{header->height} : std::int64_t{header->height};
  if (!SaneSize(header->width, height)) return std::nullopt;
  const auto entries = PaletteEntries(*header);
  if (!entries) return std::nullopt;
  // Deeper pictures reach their pixels through the file header's offset, so their table is not read.
  const auto palette = ReadPalette(dib, header->size, header->bitCount <= 8 ? *entries : 0);
  if (!palette) return std::nullopt;

  DecodedImage image = Allocate(header->width, static_cast<int>(height));
  // The pixel offset counts from the start of the file, so the whole file is passed here and not
  // `dib`, which begins 14 bytes later.
  if (!ReadPixels(file, bitsOffset, header->bitCount, *palette, topDown, image, nullptr)) return std::nullopt;
  return image;
}

std::optional<DecodedImage> DecodeIco(Bytes file) {
  // The second field is the type: 1 is an icon, while a cursor file has 2 and is refused.
  if (!Has(file, 0, kIconDirSize) || U16(file, 0) != 0 || U16(file, 2) != 1) return std::nullopt;
  const std::uint16_t count = U16(file, 4);
  if (count == 0 || !Has(file, kIconDirSize, std::uint64_t{count} * kIconEntrySize)) return std::nullopt;

  auto imageBytes = [&](std::size_t entry) -> std::optional<Bytes> {
    const std::size_t at = kIconDirSize + entry * kIconEntrySize;
    const std::uint32_t size = U32(file, at + 8);
    const std::uint32_t offset = U32(file, at + 12);
    if (size == 0 || !Has(file, offset, size)) return std::nullopt;
    return file.subspan(offset, size);
  };

  // The directory's own size and depth fields are often wrong, so the image headers decide.
  std::size_t chosen = 0;
  // Among 16 by 16 images (height 32 with the mask) the greatest depth wins, and the first of
  // equals is kept. If there is none, `chosen` stays 0 and the first entry is decoded at its own
  // size.
  int chosenBits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto bytes = imageBytes(i);
    if (!bytes) continue;
    const auto header = ReadDibHeader(*bytes);
    if (!header || header->width != 16 || header->height != 32) continue;
    if (header->bitCount > chosenBits) {
      chosen = i;
      chosenBits = header->bitCount;
    }
  }
  // Fetched again with its check, since entry 0 may be chosen by default although the loop skipped
  // it as out of range.
  const auto bytes = imageBytes(chosen);
  if (!bytes) return std::nullopt;
  return DecodeIconImage(*bytes);
}

}  // namespace vcl
