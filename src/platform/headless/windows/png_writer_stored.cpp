// The PNG writer where there is no libpng (Windows): the same files, with the picture kept in
// uncompressed deflate blocks. Screenshots are for looking at, so size does not matter here.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/headless/png_writer.h"

namespace platform::headless {
namespace {

// Entry n is the CRC-32 remainder of the single byte n, low bit first. For n = 128, seven shifts
// bring c to 1 and the eighth yields 0xEDB88320. Built once, on the first call.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, but the CRC also covers the four type letters, so `start` is
// taken after the length is written. The literal's closing zero is not copied.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < out.size(); ++i) crc = CrcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  PutBigEndian(out, crc ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks (at most 65535 bytes each) with its Adler-32.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
  // The zlib header: deflate with a 32 KB window. Read as one big-endian number, the two bytes
  // must be divisible by 31.
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t at = 0;
  // Testing at the end gives even empty input its one final block. 70000 bytes become a block of
  // 65535 with flag 0 and one of 4465 with flag 1.
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    // The length goes low byte first, followed by its complement in the same order: 4465 is
    // 0x1171, written as 71 11 8E EE.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // The checksum covers the raw bytes, not the block headers. Reducing at every step keeps both
  // sums below 65521, so each fits its 16-bit half of the result.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

bool WriteRgbPng(const std::string& path, const PixelView& picture) {
  if (!picture.bits || picture.width <= 0 || picture.height <= 0 || picture.stride < picture.width * 3) return false;
  // Each row: filter type 0 (none), then red, green, blue.
  std::vector<std::uint8_t> raw;
  // The extra byte per row is the filter type.
  raw.reserve((static_cast<std::size_t>(picture.width) * 3 + 1) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride;
    raw.push_back(0);
    for (int x = 0; x < picture.width; ++x) {
      raw.push_back(src[x * 3 + 2]);
      raw.push_back(src[x * 3 + 1]);
      raw.push_back(src[x * 3]);
    }
  }
  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(picture.width));
  PutBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", StoredZlib(raw));
  PutChunk(file, "IEND", {});

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Runs after a short write too, so the file never stays open; its own failure counts because
  // buffered bytes may be written only here.
  const bool closed = std::fclose(out) == 0;
  return written && closed;
}

}  // namespace platform::headless
