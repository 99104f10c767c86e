/*
 * Turns a blue-green-red picture into an RGB PNG through libpng. WriteRgbPng first builds a
 * packed, reordered copy and a table of pointers to its rows, then opens the file and passes both
 * to WriteRows, which drives libpng and returns false on failure. WriteRgbPng keeps ownership of
 * the file and closes it on either outcome.
 */
#include "platform/headless/png_writer.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform::headless {
namespace {

// libpng reports errors by longjmp, which must not skip C++ destructors: everything with one
// is made before setjmp, and only plain C calls follow it.
bool WriteRows(std::FILE* file, int width, int height, std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Returns 0 when first called; an error in a later libpng call comes back here with a nonzero
  // value. Both pointers were set before this point and do not change until cleanup, so they are
  // still valid to free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteRgbPng(const std::string& path, const PixelView& picture) {
  if (!picture.bits || picture.width <= 0 || picture.height <= 0 || picture.stride < picture.width * 3) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
  std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(picture.height));
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride;
    std::uint8_t* dst = rgb.data() + rowBytes * static_cast<std::size_t>(y);
    for (int x = 0; x < picture.width; ++x) {
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
    rows[static_cast<std::size_t>(y)] = dst;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = WriteRows(file, picture.width, picture.height, rows);
  // Closed even after a failed write. Buffered bytes may reach the disk only now, so a failing
  // close makes the result false as well.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace platform::headless
