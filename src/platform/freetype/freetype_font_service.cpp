#include "platform/freetype/freetype_font_service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/freetype/fontconfig_matcher.h"
#include "platform/freetype/pixel_blend.h"
#include "platform/freetype/sized_face.h"
#include "runtime/startup_trace.h"

namespace platform::freetype {
namespace {

// What the null font measures like: an ordinary 11-pixel UI face.
constexpr FontMetrics kNullMetrics{10, 3, 13, 6};
constexpr int kNullAdvance = 6;

// Faces drawn with the same advance widths as the classic Windows sans fonts, so that layouts made
// for those fit. Tried in this order when the requested family is missing.
constexpr std::array<const char*, 2> kMetricCompatibleSans{"Liberation Sans", "Arimo"};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// fontconfig's own names for kinds of faces: any face it picks for them is right.
bool IsGenericFamily(const std::string& family) {
  static constexpr std::array<std::string_view, 6> kGeneric{"sans-serif", "sans", "serif",
                                                            "monospace",  "mono", "system-ui"};
  return std::any_of(kGeneric.begin(), kGeneric.end(),
                     [&](std::string_view name) { return EqualIgnoringCase(name, family); });
}

bool SameSource(const FaceSource& a, const FaceSource& b) {
  return a.path == b.path && a.index == b.index && a.syntheticBold == b.syntheticBold &&
         a.syntheticItalic == b.syntheticItalic;
}

// Outlined boxes, so that text is still visible, measurable and clickable with no font at all.
long long DrawNullRun(std::u32string_view text, long long x, int baselineY, Colour colour,
                      const MutablePixelView& target, const Rect& area) {
  const long long end = x + static_cast<long long>(text.size()) * kNullAdvance;
  const long long first = std::max<long long>(0, (area.left - x) / kNullAdvance - 1);
  const long long last = std::min<long long>(static_cast<long long>(text.size()), (area.right - x) / kNullAdvance + 1);
  for (long long i = first; i < last; ++i) {
    if (text[static_cast<std::size_t>(i)] == U' ') continue;
    const long long left = x + i * kNullAdvance + 1;
    const long long right = left + kNullAdvance - 2;
    const long long top = static_cast<long long>(baselineY) - 7;
    FillRow(target, area, top, left, right, colour);
    FillRow(target, area, top + 6, left, right, colour);
    for (long long y = top + 1; y < top + 6; ++y) {
      FillRow(target, area, y, left, left + 1, colour);
      FillRow(target, area, y, right - 1, right, colour);
    }
  }
  return end;
}

}  // namespace

FreeTypeFontService::FreeTypeFontService(FontServiceOptions options) : options_(std::move(options)) {
  if (!options_.snapshotFile.empty()) snapshots_ = FaceSnapshotFile::Load(options_.snapshotFile);
  // With the files of the last start still valid, fontconfig is loaded only if a font not among
  // them is asked for.
  const bool remembered = !options_.cacheFile.empty() && cache_.Load(options_.cacheFile);
  if (options_.useFontconfig && !remembered) matcher_ = std::make_unique<FontconfigMatcher>();
  fonts_.push_back(Font{});
}

FreeTypeFontService::~FreeTypeFontService() {
  fonts_.clear();
  faces_.clear();  // every face before the library
  matcher_.reset();
}

FontId FreeTypeFontService::Open(const FontRequest& request) {
  for (std::size_t id = 1; id < fonts_.size(); ++id)
    if (fonts_[id].request == request) return static_cast<FontId>(id);
  fonts_.push_back(Font{request, FindFace(request)});
  return static_cast<FontId>(fonts_.size() - 1);
}

SizedFace* FreeTypeFontService::FindFace(const FontRequest& request) {
  const FontFileCache::Key key{request.family, request.bold, request.italic, std::clamp(request.pixelHeight, 1, 1024)};
  if (const std::optional<FontFileCache::Entry> entry = cache_.Find(key)) {
    if (SizedFace* face = OpenFace(entry->source, key.pixelHeight, entry->fitDesignWidths)) {
      startup_trace::Mark("first font found");
      return face;
    }
  }
  if (options_.useFontconfig && !matcher_) matcher_ = std::make_unique<FontconfigMatcher>();
  SizedFace* face = LookUpFace(request);
  if (face && !options_.cacheFile.empty()) cache_.Remember(key, {face->Source(), face->FitsDesignWidths()});
  startup_trace::Mark("first font found");
  return face;
}

SizedFace* FreeTypeFontService::LookUpFace(const FontRequest& request) {
  const int pixelHeight = std::clamp(request.pixelHeight, 1, 1024);
  const bool bold = request.bold;
  const bool italic = request.italic;
  // The family asked for and the metric-compatible ones have the widths a layout was made for; any
  // other face is drawn no wider.
  if (matcher_) {
    auto tryFamily = [&](const std::string& family, bool exact, bool fitDesignWidths) -> SizedFace* {
      const std::optional<FaceSource> source = matcher_->Match(family, bold, italic, pixelHeight, exact);
      return source ? OpenFace(*source, pixelHeight, fitDesignWidths) : nullptr;
    };
    if (!request.family.empty())
      if (SizedFace* face = tryFamily(request.family, !IsGenericFamily(request.family), false)) return face;
    for (const char* family : kMetricCompatibleSans)
      if (SizedFace* face = tryFamily(family, true, false)) return face;
    if (SizedFace* face = tryFamily("sans-serif", false, true)) return face;
  }
  // The last resort is a regular face: any style asked for is made up.
  return OpenFace(FaceSource{options_.lastResortPath, 0, bold, italic}, pixelHeight, true);
}

SizedFace* FreeTypeFontService::OpenFace(const FaceSource& source, int pixelHeight, bool fitDesignWidths) {
  for (const auto& face : faces_)
    if (face->PixelHeight() == pixelHeight && face->FitsDesignWidths() == fitDesignWidths &&
        SameSource(face->Source(), source))
      return face.get();
  std::unique_ptr<SizedFace> face;
  const auto kept = std::find_if(snapshots_.begin(), snapshots_.end(), [&](const FaceSnapshot& snapshot) {
    return snapshot.pixelHeight == pixelHeight && snapshot.fitDesignWidths == fitDesignWidths &&
           SameSource(snapshot.source, source);
  });
  if (kept != snapshots_.end()) {
    face = SizedFace::Restore(library_, std::move(*kept));
    snapshots_.erase(kept);
  } else {
    face = SizedFace::Open(library_, source, pixelHeight, fitDesignWidths);
  }
  if (!face) return nullptr;
  faces_.push_back(std::move(face));
  return faces_.back().get();
}

void FreeTypeFontService::ReleaseLookup() {
  if (cache_.Changed()) cache_.Save(options_.cacheFile);
  SaveSnapshot();
  if (matcher_) matcher_->Release();
}

// The faces opened so far are what the next start will draw its first frame with. Those of the
// file that this start did not open stay in it: a start at another size (another dpi) needs them.
void FreeTypeFontService::SaveSnapshot() {
  if (options_.snapshotFile.empty()) return;
  if (std::none_of(faces_.begin(), faces_.end(), [](const auto& face) { return face->Intact() && face->Unsaved(); }))
    return;
  std::vector<FaceSnapshot> snapshots;
  for (const auto& face : faces_)
    if (face->Intact()) snapshots.push_back(face->Snapshot());
  snapshots.insert(snapshots.end(), snapshots_.begin(), snapshots_.end());
  if (!FaceSnapshotFile::Save(options_.snapshotFile, snapshots)) return;
  for (const auto& face : faces_) face->MarkSaved();
}

const FreeTypeFontService::Font& FreeTypeFontService::Get(FontId font) const {
  if (font <= 0 || static_cast<std::size_t>(font) >= fonts_.size()) return fonts_[0];
  return fonts_[static_cast<std::size_t>(font)];
}

std::optional<FaceSource> FreeTypeFontService::SourceOf(FontId font) const {
  const Font& f = Get(font);
  if (!f.face) return std::nullopt;
  return f.face->Source();
}

FontMetrics FreeTypeFontService::Metrics(FontId font) {
  const Font& f = Get(font);
  return f.face ? f.face->Metrics() : kNullMetrics;
}

int FreeTypeFontService::Advance(FontId font, char32_t ch) {
  const Font& f = Get(font);
  return f.face ? f.face->Advance(ch) : kNullAdvance;
}

void FreeTypeFontService::Draw(FontId font, std::u32string_view text, int x, int baselineY, std::uint8_t r,
                               std::uint8_t g, std::uint8_t b, const MutablePixelView& target, const Rect& clip) {
  const Rect area = DrawableArea(target, clip);
  if (area.Empty() || text.empty()) return;
  const Font& f = Get(font);
  const Colour colour{r, g, b};
  const long long end = f.face ? f.face->DrawRun(text, x, baselineY, colour, target, area)
                               : DrawNullRun(text, x, baselineY, colour, target, area);
  if (f.request.underline) {
    const int offset = f.face ? f.face->UnderlineOffset() : 1;
    FillRow(target, area, static_cast<long long>(baselineY) + offset, x, end, colour);
  }
  if (f.request.strikeOut) {
    const int offset = f.face ? f.face->StrikeOutOffset() : kNullMetrics.ascent / 3;
    FillRow(target, area, static_cast<long long>(baselineY) - offset, x, end, colour);
  }
}

}  // namespace platform::freetype

namespace platform {

std::unique_ptr<FontService> CreateFreeTypeFontService(bool rememberFiles) {
  freetype::FontServiceOptions options;
  if (rememberFiles) {
    options.cacheFile = freetype::FontFileCache::DefaultPath();
    options.snapshotFile = freetype::FaceSnapshotFile::DefaultPath();
  }
  return std::make_unique<freetype::FreeTypeFontService>(std::move(options));
}

}  // namespace platform
