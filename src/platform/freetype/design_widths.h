// The text widths layouts are made for: those of Liberation Sans, which has the advance widths of
// the classic Windows sans fonts, over one reference text for each kind of text a window shows.
// Another sans face may be much wider (DejaVu Sans, all a minimal system has, draws figures a
// sixth wider), and captions then run under the boxes beside them; drawn a little smaller, it fits.
#pragma once

#include <span>
#include <string_view>

namespace platform::freetype {

inline constexpr int kDesignUnitsPerEm = 2048;

struct ReferenceText {
  std::u32string_view text;
  int regularUnits;  // its width in Liberation Sans, in units of kDesignUnitsPerEm
  int boldUnits;     // in Liberation Sans Bold
};

std::span<const ReferenceText> ReferenceTexts();

// The largest glyph height, at most `pixelHeight`, at which a face draws none of the reference
// texts more than half a pixel wider than the design face of its weight does at `pixelHeight`.
// `faceUnits[i]` is the face's width of ReferenceTexts()[i] in its own units of `unitsPerEm`
// (texts it has no width for are left out). Never less than 1.
int FittingGlyphHeight(int pixelHeight, bool bold, int unitsPerEm, std::span<const long> faceUnits);

}  // namespace platform::freetype
