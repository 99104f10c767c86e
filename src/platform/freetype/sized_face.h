// One font file opened at one pixel size, with the styles it must make up, and a cache of glyph
// advances and rendered coverage so that repainting text costs lookups, not FreeType calls. A face
// that stands in for the one a layout was made with may draw its glyphs smaller than the size
// (design_widths.h); its line stays that of the size. A face restored from the last start's
// snapshot (face_snapshot.h) opens its font file only for a character it has no glyph for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font_service.h"
#include "platform/freetype/face_snapshot.h"
#include "platform/freetype/face_source.h"
#include "platform/freetype/index_map.h"
#include "platform/freetype/pixel_blend.h"
#include "platform/geometry.h"

struct FT_FaceRec_;

namespace platform::freetype {

class FileStream;
class FreeTypeLibrary;

class SizedFace {
 public:
  // nullptr when the file cannot be read or has no usable size. With `fitDesignWidths`, a scalable
  // face wider than the design face draws its glyphs at the height where it is not. The library
  // must outlive the face.
  static std::unique_ptr<SizedFace> Open(FreeTypeLibrary& library, const FaceSource& source, int pixelHeight,
                                         bool fitDesignWidths);
  // The face as a snapshot kept it. Should its file fail to open later, characters it has not
  // seen take its missing-character glyph, or nothing.
  static std::unique_ptr<SizedFace> Restore(FreeTypeLibrary& library, FaceSnapshot snapshot);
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

  // What the face has measured and rendered so far.
  FaceSnapshot Snapshot() const;
  // Whether characters were looked up in the font file since it was opened or restored, or since
  // MarkSaved.
  bool Unsaved() const { return lookups_ > 0; }
  void MarkSaved() { lookups_ = 0; }
  // False once the file has failed to open: what the face gave since is none of its glyphs.
  bool Intact() const { return !fileFailed_; }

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

  SizedFace(FreeTypeLibrary& library, const FaceSource& source, int pixelHeight, bool fitDesignWidths);
  // Opens the font file at the glyph height (working it out on the first open); false when it
  // cannot, then and at every later call.
  bool OpenFile();
  void ComputeMetrics();
  std::uint32_t Lookup(char32_t ch);
  std::uint32_t LoadGlyph(unsigned index);
  // The coverage of the glyph in FreeType's slot, just loaded.
  void RenderLoaded(Glyph& glyph);
  void Blit(const Glyph& glyph, long long penX, int baselineY, Colour colour, const MutablePixelView& target,
            const Rect& area) const;

  FreeTypeLibrary& library_;
  std::unique_ptr<FileStream> file_;  // read by the face, so freed after it
  FT_FaceRec_* face_ = nullptr;       // nullptr until the file is opened
  bool fileFailed_ = false;
  FaceSource source_;
  int pixelHeight_;
  bool fitDesignWidths_;
  int glyphHeight_ = 0;  // 0 until known
  std::size_t lookups_ = 0;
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
