// Makes the desktop's icons from the application icon: each size a whole multiple of the icon's
// 16 x 16, every pixel a square block of one colour (nearest neighbour), see-through where the
// icon's mask is. Writes OUT/hicolor/NxN/apps/NAME.png for each size; run by the build.
//
//   icon_png mainicon.ico OUT NAME 16 32 48 ...
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vcl/graphics/image_codec.h"

namespace {

// libpng reports errors by longjmp: nothing with a destructor lives between setjmp and the end.
bool WriteRows(std::FILE* file, int side, std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteScaled(const vcl::DecodedImage& icon, int side, const std::filesystem::path& path) {
  const int factor = side / icon.width;
  const std::size_t rowBytes = static_cast<std::size_t>(side) * 4;
  std::vector<std::uint8_t> rgba(rowBytes * static_cast<std::size_t>(side));
  std::vector<png_bytep> rows(static_cast<std::size_t>(side));
  for (int y = 0; y < side; ++y) {
    std::uint8_t* dst = rgba.data() + rowBytes * static_cast<std::size_t>(y);
    rows[static_cast<std::size_t>(y)] = dst;
    for (int x = 0; x < side; ++x) {
      const std::size_t s = static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(icon.width) +
                            static_cast<std::size_t>(x / factor);
      const bool drawn = icon.opaque.empty() || icon.opaque[s] != 0;
      dst[4 * x] = drawn ? icon.bgr[3 * s + 2] : 0;
      dst[4 * x + 1] = drawn ? icon.bgr[3 * s + 1] : 0;
      dst[4 * x + 2] = drawn ? icon.bgr[3 * s] : 0;
      dst[4 * x + 3] = drawn ? 255 : 0;
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = WriteRows(file, side, rows);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: icon_png ICON.ico OUT NAME SIZE...\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<vcl::DecodedImage> icon = vcl::DecodeIco(bytes);
  if (!icon || icon->width != icon->height) {
    std::fprintf(stderr, "icon_png: %s is no square icon\n", argv[1]);
    return 1;
  }
  for (int i = 4; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    if (side < icon->width || side % icon->width != 0) {
      std::fprintf(stderr, "icon_png: %s is no whole multiple of %d\n", argv[i], icon->width);
      return 2;
    }
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::filesystem::path dir = std::filesystem::path(argv[2]) / "hicolor" / size / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::filesystem::path path = dir / (std::string(argv[3]) + ".png");
    if (error || !WriteScaled(*icon, side, path)) {
      std::fprintf(stderr, "icon_png: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
