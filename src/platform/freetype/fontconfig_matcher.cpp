#include "platform/freetype/fontconfig_matcher.h"

#include <fontconfig/fontconfig.h>

namespace platform::freetype {
namespace {

const FcChar8* Text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

bool CarriesFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  // A face may list several names (e.g. its family and a width variant); any of them counts.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, Text(family)) == 0) return true;
  return false;
}

// Whether any font of the configuration carries the family. fontconfig lists by a looser
// comparison than CarriesFamily's, so without any such font no exact match can succeed, and its
// costly substitution and scoring (most of a start's font work) can be skipped.
bool Offered(FcConfig* config, const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = nullptr;
  if (pattern && objects && FcPatternAddString(pattern, FC_FAMILY, Text(family))) {
    fonts = FcFontList(config, pattern, objects);
  }
  const bool offered = !fonts || fonts->nfont > 0;  // when in doubt, match
  if (fonts) FcFontSetDestroy(fonts);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return offered;
}

}  // namespace

FontconfigMatcher::FontconfigMatcher() : loader_([this] { config_ = FcInitLoadConfigAndFonts(); }) {}

FontconfigMatcher::~FontconfigMatcher() {
  if (_FcConfig* config = Config()) FcConfigDestroy(config);
}

_FcConfig* FontconfigMatcher::Config() const {
  if (loader_.joinable()) loader_.join();
  return config_;
}

std::optional<FaceSource> FontconfigMatcher::Match(const std::string& family, bool bold, bool italic, int pixelHeight,
                                                   bool exactFamily) const {
  FcConfig* config = Config();
  if (!config || (exactFamily && !Offered(config, family))) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, Text(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelHeight);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return std::nullopt;

  std::optional<FaceSource> source;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && (!exactFamily || CarriesFamily(font, family))) {
    source.emplace();
    source->path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) source->index = index;
    // The usual configuration marks a face it had to embolden or slant (embolden, a shearing
    // matrix) and then reports the style asked for, not the file's own.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcBool embolden = FcFalse;
    FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    FcMatrix* matrix = nullptr;
    const bool sheared = FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0;
    source->syntheticBold = bold && (weight < FC_WEIGHT_DEMIBOLD || embolden);
    source->syntheticItalic = italic && (slant == FC_SLANT_ROMAN || sheared);
  }
  FcPatternDestroy(font);
  return source;
}

}  // namespace platform::freetype
