// Fonts as the portable text drawing needs them: find a face, measure glyphs, draw a run.
// Line breaking and the text-drawing rules live above this, in the component library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace platform {

struct FontRequest {
  std::string family;    // e.g. "MS Sans Serif"; a missing family falls back to a sans-serif face
  int pixelHeight = 11;  // character (em) height in pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

struct FontMetrics {
  int ascent = 0;        // pixels above the baseline
  int descent = 0;       // pixels below it
  int height = 0;        // ascent + descent: the line height
  int averageWidth = 0;  // of the lower-case Latin letters
};

using FontId = int;

class FontService {
 public:
  virtual ~FontService() = default;
  // Always gives a usable face: the same request gives the same id.
  virtual FontId Open(const FontRequest& request) = 0;
  virtual FontMetrics Metrics(FontId font) = 0;
  // Advance width in whole pixels (no kerning, as the classic text functions).
  virtual int Advance(FontId font, char32_t ch) = 0;
  // Draws `text` with its first glyph's origin at x and the baseline at y, blending
  // the glyph coverage over `target` in the colour (r, g, b). Nothing is drawn outside `clip`.
  virtual void Draw(FontId font, std::u32string_view text, int x, int baselineY, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b, const MutablePixelView& target, const Rect& clip) = 0;
  // Called once the start's windows are drawn. Lets go of what only finding new fonts needs (a
  // font lookup's library and tables); the fonts opened so far stay as they are, opening another
  // one later takes longer. A service that remembers its fonts keeps what it drew for the next start.
  virtual void ReleaseLookup() {}
};

// FreeType + fontconfig, shared by the headless and the X11 backends. With `rememberFiles` the
// files found and the faces drawn are kept in the user's cache folder for the next start, which
// then needs no fontconfig, and no FreeType for what it drew before, while nothing about the fonts
// has changed.
std::unique_ptr<FontService> CreateFreeTypeFontService(bool rememberFiles = false);

}  // namespace platform
