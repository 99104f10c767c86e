// The font service on FreeType and fontconfig.
//
// A request goes to fontconfig first; a family that is not installed falls back to a sans face
// with the metrics of the classic Windows UI fonts, then to whatever sans face fontconfig offers,
// then to a fixed file, and at last to a built-in null font that measures like an 11-pixel face
// and draws boxes. Opening a font never fails. fontconfig's sans face and the fixed file are drawn
// small enough that text takes no more room than with the metric-compatible faces
// (design_widths.h). With a cache folder, the files found (font_file_cache.h) and the faces drawn
// (face_snapshot.h) are kept for the next start.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_service.h"
#include "platform/freetype/face_snapshot.h"
#include "platform/freetype/face_source.h"
#include "platform/freetype/font_file_cache.h"
#include "platform/freetype/freetype_library.h"

namespace platform::freetype {

class FontconfigMatcher;
class SizedFace;

inline constexpr char kLastResortFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontServiceOptions {
  bool useFontconfig = true;
  std::string lastResortPath = kLastResortFontPath;
  // Where the files found are remembered between starts (font_file_cache.h); empty: nowhere.
  std::string cacheFile;
  // Where the faces drawn by a start are kept for the next (face_snapshot.h); empty: nowhere.
  std::string snapshotFile;
};

class FreeTypeFontService final : public FontService {
 public:
  explicit FreeTypeFontService(FontServiceOptions options = {});
  ~FreeTypeFontService() override;
  FreeTypeFontService(const FreeTypeFontService&) = delete;
  FreeTypeFontService& operator=(const FreeTypeFontService&) = delete;

  FontId Open(const FontRequest& request) override;
  FontMetrics Metrics(FontId font) override;
  int Advance(FontId font, char32_t ch) override;
  void Draw(FontId font, std::u32string_view text, int x, int baselineY, std::uint8_t r, std::uint8_t g, std::uint8_t b,
            const MutablePixelView& target, const Rect& clip) override;
  void ReleaseLookup() override;

  // Which file serves an opened font; nullopt for the null font.
  std::optional<FaceSource> SourceOf(FontId font) const;

 private:
  struct Font {
    FontRequest request;
    SizedFace* face = nullptr;  // nullptr: the null font
  };

  const Font& Get(FontId font) const;
  SizedFace* FindFace(const FontRequest& request);
  SizedFace* LookUpFace(const FontRequest& request);
  SizedFace* OpenFace(const FaceSource& source, int pixelHeight, bool fitDesignWidths);
  void SaveSnapshot();

  FontServiceOptions options_;
  FreeTypeLibrary library_;
  std::vector<FaceSnapshot> snapshots_;  // kept from the last start, not opened yet
  std::unique_ptr<FontconfigMatcher> matcher_;
  FontFileCache cache_;
  std::vector<std::unique_ptr<SizedFace>> faces_;
  std::vector<Font> fonts_;  // indexed by FontId; 0 is a null font for ids never handed out
};

}  // namespace platform::freetype
