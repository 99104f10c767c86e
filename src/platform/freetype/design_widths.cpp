#include "platform/freetype/design_widths.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform::freetype {
namespace {

// Kinds of text apart, because a face may be wider in some than in others: DejaVu Sans has
// Liberation Sans's Latin capitals but figures a sixth wider, which an average would hide.
// Widths from the hmtx tables of Liberation Sans 2.1 (its italics differ by under 3%).
constexpr std::array<ReferenceText, 6> kReferenceTexts{{
    {U"0123456789.±%", 14904, 14904},  // the results
    {U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 36071, 36637},
    {U"abcdefghijklmnopqrstuvwxyz", 26067, 28677},
    {U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", 47592, 49294},
    {U"абвгдежзийклмнопрстуфхцчшщъыьэюя", 37867, 41431},
    {U" ,.:-()/", 4891, 5004},
}};

}  // namespace

std::span<const ReferenceText> ReferenceTexts() { return kReferenceTexts; }

int FittingGlyphHeight(int pixelHeight, bool bold, int unitsPerEm, std::span<const long> faceUnits) {
  int height = pixelHeight;
  if (unitsPerEm <= 0) return height;
  const std::size_t count = std::min(faceUnits.size(), kReferenceTexts.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (faceUnits[i] <= 0) continue;
    const std::int64_t design = bold ? kReferenceTexts[i].boldUnits : kReferenceTexts[i].regularUnits;
    // faceUnits * g / unitsPerEm <= design * pixelHeight / kDesignUnitsPerEm + 1/2, in integers.
    const std::int64_t room = (2 * design * pixelHeight + kDesignUnitsPerEm) * unitsPerEm;
    const std::int64_t fits = room / (2 * std::int64_t{kDesignUnitsPerEm} * faceUnits[i]);
    height = static_cast<int>(std::min<std::int64_t>(height, fits));
  }
  return std::max(1, height);
}

}  // namespace platform::freetype
