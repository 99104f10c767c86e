// What a sized face has measured and rendered, kept between starts: a start whose faces are all
// in the file draws its first frame from it, without FreeType opening a font file, running its
// hinting programs or rendering a glyph. A face goes back to FreeType for the first character
// it has not seen.
//
// A face in the file counts only while its font file has the size and modification time it had,
// and the whole file only while it was written by this very program with this very FreeType (the
// files of both unchanged): anything that could draw a glyph differently makes it stale. A file
// that cannot be read or does not parse counts as none; the next save writes it anew.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/font_service.h"
#include "platform/freetype/face_source.h"

namespace platform::freetype {

struct FaceSnapshot {
  struct Glyph {
    std::uint32_t index = 0;  // in the face
    int advance = 0;
    int left = 0;  // bitmap offset from the pen position
    int top = 0;   // rows of the bitmap above the baseline
    int width = 0;
    int rows = 0;
  };

  FaceSource source;
  int pixelHeight = 0;
  bool fitDesignWidths = false;
  int glyphHeight = 0;  // the pixel size the glyphs are drawn at
  FontMetrics metrics;
  int underlineOffset = 1;
  int strikeOutOffset = 1;
  int boldPixels = 0;
  int reach = 0;
  std::uint32_t missingGlyph = 0;
  std::vector<Glyph> glyphs;
  std::vector<std::pair<char32_t, std::uint32_t>> chars;  // character → its glyph in glyphs
  std::vector<std::uint8_t> coverage;                     // each glyph's width × rows, in order
};

class FaceSnapshotFile {
 public:
  // $XDG_CACHE_HOME/baudora/faces, else ~/.cache/baudora/faces; empty without either.
  static std::string DefaultPath();

  // The faces of the file that are still valid; none when the file is missing, stale or damaged.
  static std::vector<FaceSnapshot> Load(const std::string& path);
  // Replaces the file with these faces; false when it could not be written.
  static bool Save(const std::string& path, const std::vector<FaceSnapshot>& faces);

  // What drew the glyphs: the files of this program and of FreeType (as loaded from
  // `freetypeFile`), with their sizes and times, and what decides where the loader finds FreeType.
  static std::string RendererStamp(const std::string& freetypeFile);
};

}  // namespace platform::freetype
