// One font file opened at one pixel size, with the styles it must make up, and a cache of glyph
// advances and rendered coverage so that repainting text costs lookups, not FreeType calls. A face
// that stands in for the one a layout was made with may draw its glyphs smaller than the size
// (design_widths.h); its line stays that of the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font_service.h"
#include "platform/freetype/face_source.h"
#include "platform/freetype/index_map.h"
#include "platform/freetype/pixel_blend.h"
#include "platform/geometry.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace platform::freetype {

class FileStream;

class SizedFace {
 public:
  // nullptr when the file cannot be read or has no usable size. With `fitDesignWidths`, a scalable
  // face wider than the design face draws its glyphs at the height where it is not.
  static std::unique_ptr<SizedFace> Open(FT_LibraryRec_* library, const FaceSource& source, int pixelHeight,
                                         bool fitDesignWidths);
  ~SizedFace();
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;

  const FaceSource& Source() const { return source_; }
  int PixelHeight() const { return pixelHeight_; }
  bool FitsDesignWidths() const { return fitDesignWidths_; }
  const FontMetrics& Metrics() const { return metrics_; }
  int UnderlineOffset() const { return underlineOffset_; }  // rows below the baseline
  int StrikeOutOffset() const { return strikeOutOffset_; }  // rows above the baseline

  int Advance(char32_t ch) { return glyphs_[Lookup(ch)].advance; }

  // Draws glyphs from pen position x; `area` is the clip already limited to the target.
  // Returns the pen position where drawing ended: after the text, or somewhere at or beyond
  // the right edge of `area` when the rest of the text could not show.
  long long DrawRun(std::u32string_view text, long long x, int baselineY, Colour colour, const MutablePixelView& target,
                    const Rect& area);

 private:
  struct Glyph {
    unsigned index = 0;  // in the face
    int advance = 0;
    int left = 0;  // bitmap offset from the pen position
    int top = 0;   // rows of the bitmap above the baseline
    int width = 0;
    int rows = 0;
    std::size_t offset = 0;  // of the coverage in coverage_
  };

  SizedFace(std::unique_ptr<FileStream> file, FT_FaceRec_* face, const FaceSource& source, int pixelHeight,
            bool fitDesignWidths);
  void ComputeMetrics();
  std::uint32_t Lookup(char32_t ch);
  std::uint32_t LoadGlyph(unsigned index);
  // The coverage of the glyph in FreeType's slot, just loaded.
  void RenderLoaded(Glyph& glyph);
  void Blit(const Glyph& glyph, long long penX, int baselineY, Colour colour, const MutablePixelView& target,
            const Rect& area) const;

  std::unique_ptr<FileStream> file_;  // read by the face, so freed after it
  FT_FaceRec_* face_;
  FaceSource source_;
  int pixelHeight_;
  bool fitDesignWidths_;
  int boldPixels_ = 0;  // extra stroke width and advance of a made-up bold
  int reach_ = 0;       // how far ink may lie outside the glyph's advance
  unsigned missingGlyph_ = 0;
  FontMetrics metrics_;
  int underlineOffset_ = 1;
  int strikeOutOffset_ = 3;
  std::vector<Glyph> glyphs_;
  // Latin and Cyrillic, the program's texts, without hashing.
  static constexpr std::uint32_t kDirectChars = 0x500;
  std::vector<std::uint32_t> directChars_ = std::vector<std::uint32_t>(kDirectChars, IndexMap::kNone);
  IndexMap byChar_;
  IndexMap byGlyphIndex_;
  std::vector<std::uint8_t> coverage_;
};

}  // namespace platform::freetype
