#include "platform/freetype/sized_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/freetype/design_widths.h"
#include "platform/freetype/file_stream.h"
#include "platform/freetype/freetype_library.h"
#include "runtime/startup_trace.h"

namespace platform::freetype {
namespace {

// Vertical-only snapping: crisp baselines and x-heights with even letter spacing. For TrueType faces
// FreeType's default interpreter does the same in normal mode; light also keeps faces that only the
// auto-hinter can hint from being distorted sideways.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

// The slant of a made-up italic: about 12 degrees, as most oblique faces use.
constexpr FT_Fixed kShear = 0x0366A;
constexpr double kShearRatio = kShear / 65536.0;

int RoundPixels(FT_Pos value26_6) {
  return static_cast<int>(value26_6 >= 0 ? (value26_6 + 32) >> 6 : -((-value26_6 + 32) >> 6));
}

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// The face's widths of the reference texts in its own units, a character it lacks counted as the
// glyph drawn for it (see ComputeMetrics).
std::vector<long> ReferenceWidths(FT_Face face) {
  FT_Fixed advance = 0;
  FT_UInt missing = 0;
  if (FT_Get_Advance(face, 0, FT_LOAD_NO_SCALE, &advance) != 0 || advance <= 0) missing = FT_Get_Char_Index(face, '?');
  std::vector<long> widths;
  for (const ReferenceText& reference : ReferenceTexts()) {
    long width = 0;
    for (char32_t ch : reference.text) {
      FT_UInt index = FT_Get_Char_Index(face, ch);
      if (index == 0) index = missing;
      if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0) width += advance;
    }
    widths.push_back(width);
  }
  return widths;
}

}  // namespace

std::unique_ptr<SizedFace> SizedFace::Open(FreeTypeLibrary& library, const FaceSource& source, int pixelHeight,
                                           bool fitDesignWidths) {
  if (source.path.empty()) return nullptr;
  std::unique_ptr<SizedFace> sizedFace(new SizedFace(library, source, pixelHeight, fitDesignWidths));
  if (!sizedFace->OpenFile()) return nullptr;
  sizedFace->ComputeMetrics();
  return sizedFace;
}

std::unique_ptr<SizedFace> SizedFace::Restore(FreeTypeLibrary& library, FaceSnapshot snapshot) {
  std::unique_ptr<SizedFace> face(
      new SizedFace(library, snapshot.source, snapshot.pixelHeight, snapshot.fitDesignWidths));
  face->glyphHeight_ = snapshot.glyphHeight;
  face->metrics_ = snapshot.metrics;
  face->underlineOffset_ = snapshot.underlineOffset;
  face->strikeOutOffset_ = snapshot.strikeOutOffset;
  face->boldPixels_ = snapshot.boldPixels;
  face->reach_ = snapshot.reach;
  face->missingGlyph_ = snapshot.missingGlyph;
  std::size_t offset = 0;
  face->glyphs_.reserve(snapshot.glyphs.size());
  for (const FaceSnapshot::Glyph& g : snapshot.glyphs) {
    face->glyphs_.push_back(Glyph{g.index, g.advance, g.left, g.top, g.width, g.rows, offset});
    offset += static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows);
  }
  face->coverage_ = std::move(snapshot.coverage);
  face->coverage_.resize(offset);  // a snapshot that lacks some coverage draws blanks, not garbage
  for (std::size_t record = face->glyphs_.size(); record-- > 0;)
    face->byGlyphIndex_.Insert(face->glyphs_[record].index, static_cast<std::uint32_t>(record));
  for (const auto& [ch, record] : snapshot.chars) {
    if (record >= face->glyphs_.size()) continue;
    if (ch < kDirectChars)
      face->directChars_[ch] = record;
    else
      face->byChar_.Insert(static_cast<std::uint32_t>(ch), record);
  }
  return face;
}

SizedFace::SizedFace(FreeTypeLibrary& library, const FaceSource& source, int pixelHeight, bool fitDesignWidths)
    : library_(library), source_(source), pixelHeight_(pixelHeight), fitDesignWidths_(fitDesignWidths) {}

SizedFace::~SizedFace() {
  if (face_) FT_Done_Face(face_);
}

bool SizedFace::OpenFile() {
  if (face_) return true;
  if (fileFailed_) return false;
  fileFailed_ = true;  // until it has worked
  FT_Library library = library_.Get();
  if (!library) return false;
  std::unique_ptr<FileStream> file = FileStream::Open(source_.path);
  if (!file) return false;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = file->Stream();
  FT_Face face = nullptr;
  if (FT_Open_Face(library, &args, source_.index, &face) != 0) return false;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
    FT_Set_Charmap(face, face->charmaps[0]);

  bool sized = false;
  if (FT_IS_SCALABLE(face)) {
    if (glyphHeight_ == 0) {
      glyphHeight_ = fitDesignWidths_ ? FittingGlyphHeight(pixelHeight_, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                                           face->units_per_EM, ReferenceWidths(face))
                                      : pixelHeight_;
    }
    sized = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(glyphHeight_)) == 0;
  } else if (face->num_fixed_sizes > 0) {
    // A bitmap font: take the strike nearest to the wanted height.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
      if (std::abs(face->available_sizes[i].y_ppem / 64 - pixelHeight_) <
          std::abs(face->available_sizes[best].y_ppem / 64 - pixelHeight_))
        best = i;
    sized = FT_Select_Size(face, best) == 0;
    if (glyphHeight_ == 0) glyphHeight_ = pixelHeight_;
  }
  if (!sized) {
    FT_Done_Face(face);
    return false;
  }
  file_ = std::move(file);
  face_ = face;
  fileFailed_ = false;
  startup_trace::Mark("font file opened");
  return true;
}

void SizedFace::ComputeMetrics() {
  const FT_Size_Metrics& size = face_->size->metrics;
  if (source_.syntheticBold) boldPixels_ = std::max(1, (size.y_ppem + 12) / 24);

  // FreeType rounds a scalable face's line metrics outwards (DejaVu Sans at 11 px: 11 + 3); the
  // classic UI fonts give 13 pixel lines there. So the line is the exact ascender, descender and
  // line gap rounded to the nearest pixel (Liberation Sans and DejaVu Sans at 11 px: 13), and
  // what the gap adds goes below the baseline. Glyphs drawn smaller keep the line of the size
  // asked for, so that text keeps its place in a layout.
  const bool scalable = FT_IS_SCALABLE(face_);
  const FT_Fixed lineScale = scalable ? FT_DivFix(static_cast<FT_Long>(pixelHeight_) * 64, face_->units_per_EM) : 0;
  const FT_Pos ascender = scalable ? FT_MulFix(face_->ascender, lineScale) : size.ascender;
  const FT_Pos descender = scalable ? FT_MulFix(face_->descender, lineScale) : size.descender;
  const FT_Pos lineGap = scalable ? std::max<FT_Pos>(0, FT_MulFix(face_->height, lineScale) - ascender + descender) : 0;
  metrics_.ascent = std::max(1, RoundPixels(ascender));
  metrics_.height = std::max(metrics_.ascent, RoundPixels(ascender - descender + lineGap));
  metrics_.descent = metrics_.height - metrics_.ascent;

  // A .notdef without an advance would make missing characters vanish; '?' shows that something is there.
  missingGlyph_ = 0;
  if (FT_Load_Glyph(face_, 0, kLoadFlags) != 0 || face_->glyph->advance.x <= 0)
    missingGlyph_ = FT_Get_Char_Index(face_, '?');

  int sum = 0;
  for (char32_t ch = U'a'; ch <= U'z'; ++ch) sum += Advance(ch);
  metrics_.averageWidth = (sum + 13) / 26;

  // Generous: accents, swashes and the slant of an italic may stick out well beyond the em.
  reach_ = 2 * size.y_ppem + boldPixels_ + 2;

  underlineOffset_ = 1;
  strikeOutOffset_ = std::max(1, metrics_.ascent / 3);
  if (FT_IS_SCALABLE(face_)) {
    if (face_->underline_position < 0)
      underlineOffset_ = std::max(1, RoundPixels(-FT_MulFix(face_->underline_position, size.y_scale)));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0)
      strikeOutOffset_ = std::max(1, RoundPixels(FT_MulFix(os2->yStrikeoutPosition, size.y_scale)));
  }
  underlineOffset_ = Clamp(underlineOffset_, 1, std::max(1, metrics_.descent - 1));
  strikeOutOffset_ = Clamp(strikeOutOffset_, 1, std::max(1, metrics_.ascent - 1));
}

std::uint32_t SizedFace::Lookup(char32_t ch) {
  if (ch < kDirectChars && directChars_[ch] != IndexMap::kNone) return directChars_[ch];
  const std::uint32_t code = ch > 0x10FFFF ? 0xFFFDu : static_cast<std::uint32_t>(ch);
  std::uint32_t record = code < kDirectChars ? IndexMap::kNone : byChar_.Find(code);
  if (record != IndexMap::kNone) return record;
  ++lookups_;
  unsigned index = missingGlyph_;
  if (OpenFile()) {
    index = FT_Get_Char_Index(face_, code);
    if (index == 0) index = missingGlyph_;
  }
  record = byGlyphIndex_.Find(index);
  if (record == IndexMap::kNone) {
    record = LoadGlyph(index);
    byGlyphIndex_.Insert(index, record);
  }
  if (code < kDirectChars)
    directChars_[code] = record;
  else
    byChar_.Insert(code, record);
  return record;
}

// Measured and rendered at one load: hinting a glyph costs more than rendering it, and a glyph is
// measured because its text is about to be drawn.
std::uint32_t SizedFace::LoadGlyph(unsigned index) {
  Glyph glyph;
  glyph.index = index;
  if (face_ && FT_Load_Glyph(face_, index, kLoadFlags) == 0) {
    glyph.advance = RoundPixels(face_->glyph->advance.x) + boldPixels_;
    RenderLoaded(glyph);
  }
  glyphs_.push_back(glyph);
  return static_cast<std::uint32_t>(glyphs_.size() - 1);
}

FaceSnapshot SizedFace::Snapshot() const {
  FaceSnapshot snapshot;
  snapshot.source = source_;
  snapshot.pixelHeight = pixelHeight_;
  snapshot.fitDesignWidths = fitDesignWidths_;
  snapshot.glyphHeight = glyphHeight_;
  snapshot.metrics = metrics_;
  snapshot.underlineOffset = underlineOffset_;
  snapshot.strikeOutOffset = strikeOutOffset_;
  snapshot.boldPixels = boldPixels_;
  snapshot.reach = reach_;
  snapshot.missingGlyph = missingGlyph_;
  snapshot.glyphs.reserve(glyphs_.size());
  for (const Glyph& g : glyphs_) {
    snapshot.glyphs.push_back({g.index, g.advance, g.left, g.top, g.width, g.rows});
    const auto from = coverage_.begin() + static_cast<std::ptrdiff_t>(g.offset);
    snapshot.coverage.insert(snapshot.coverage.end(), from,
                             from + static_cast<std::ptrdiff_t>(g.width) * static_cast<std::ptrdiff_t>(g.rows));
  }
  for (std::uint32_t ch = 0; ch < kDirectChars; ++ch)
    if (directChars_[ch] != IndexMap::kNone) snapshot.chars.emplace_back(ch, directChars_[ch]);
  byChar_.ForEach([&](std::uint32_t ch, std::uint32_t record) { snapshot.chars.emplace_back(ch, record); });
  return snapshot;
}

void SizedFace::RenderLoaded(Glyph& glyph) {
  FT_GlyphSlot slot = face_->glyph;
  const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
  if (outline) {
    if (boldPixels_ > 0) {
      // FreeType widens to the right only, into the extra advance.
      FT_Outline_EmboldenXY(&slot->outline, boldPixels_ * 64, 0);
    }
    if (source_.syntheticItalic) {
      FT_Matrix shear{0x10000, kShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;

  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
  const int width = static_cast<int>(bitmap.width);
  const int rows = static_cast<int>(bitmap.rows);
  if (width <= 0 || rows <= 0) return;

  // Bitmap strikes cannot be emboldened or slanted as outlines: smear and shift rows instead.
  const int smear = outline ? 0 : boldPixels_;
  auto rowShift = [&](int row) {
    if (outline || !source_.syntheticItalic) return 0;
    return static_cast<int>(std::floor((slot->bitmap_top - row - 0.5) * kShearRatio + 0.5));
  };
  const int minShift = std::min(rowShift(0), rowShift(rows - 1));
  const int maxShift = std::max(rowShift(0), rowShift(rows - 1));
  glyph.width = width + smear + maxShift - minShift;
  glyph.rows = rows;
  glyph.left = slot->bitmap_left + minShift;
  glyph.top = slot->bitmap_top;
  glyph.offset = coverage_.size();
  coverage_.resize(coverage_.size() + static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(rows), 0);

  const unsigned grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
  const unsigned char* top = bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer - bitmap.pitch * (rows - 1);
  for (int row = 0; row < rows; ++row) {
    const unsigned char* src = top + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* dst =
        coverage_.data() + glyph.offset + static_cast<std::size_t>(row) * glyph.width + (rowShift(row) - minShift);
    for (int col = 0; col < width; ++col) {
      unsigned value;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        value = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      else
        value = grays == 255 ? src[col] : std::min(255u, src[col] * 255u / grays);
      for (int s = 0; s <= smear; ++s)
        dst[col + s] = std::max<std::uint8_t>(dst[col + s], static_cast<std::uint8_t>(value));
    }
  }
}

void SizedFace::Blit(const Glyph& glyph, long long penX, int baselineY, Colour colour, const MutablePixelView& target,
                     const Rect& area) const {
  const long long left = penX + glyph.left;
  const long long top = static_cast<long long>(baselineY) - glyph.top;
  const int fromCol = static_cast<int>(std::max<long long>(0, area.left - left));
  const int toCol = static_cast<int>(std::min<long long>(glyph.width, area.right - left));
  const int fromRow = static_cast<int>(std::max<long long>(0, area.top - top));
  const int toRow = static_cast<int>(std::min<long long>(glyph.rows, area.bottom - top));
  for (int row = fromRow; row < toRow; ++row) {
    const std::uint8_t* src = coverage_.data() + glyph.offset + static_cast<std::size_t>(row) * glyph.width;
    std::uint8_t* dst = PixelAt(target, static_cast<int>(left + fromCol), static_cast<int>(top + row));
    for (int col = fromCol; col < toCol; ++col, dst += 3) {
      const unsigned a = src[col];
      if (a != 0) BlendPixel(dst, colour, a);
    }
  }
}

long long SizedFace::DrawRun(std::u32string_view text, long long x, int baselineY, Colour colour,
                             const MutablePixelView& target, const Rect& area) {
  long long pen = x;
  // A run far above or below the clip shows nothing, not even its lines.
  if (baselineY + static_cast<long long>(reach_) <= area.top ||
      baselineY - static_cast<long long>(reach_) >= area.bottom)
    return pen;
  for (char32_t ch : text) {
    if (pen - reach_ >= area.right) break;
    const Glyph& glyph = glyphs_[Lookup(ch)];
    // Far left of the clip only the advance matters.
    if (pen + glyph.advance + reach_ > area.left && glyph.width > 0) Blit(glyph, pen, baselineY, colour, target, area);
    pen += glyph.advance;
  }
  return pen;
}

}  // namespace platform::freetype
