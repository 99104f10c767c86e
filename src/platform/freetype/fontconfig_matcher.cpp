#include "platform/freetype/fontconfig_matcher.h"

#include <malloc.h>

#include "platform/freetype/fontconfig_library.h"
#include "runtime/startup_trace.h"

namespace platform::freetype {

struct FontconfigMatcher::Loaded {
  std::unique_ptr<FontconfigLibrary> fc;
  FcConfig* config = nullptr;

  ~Loaded() {
    if (config) fc->ConfigDestroy(config);  // before the library goes
  }
};

namespace {

const FcChar8* Text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

bool CarriesFamily(const FontconfigLibrary& fc, FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  // A face may list several names (e.g. its family and a width variant); any of them counts.
  for (int i = 0; fc.PatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (fc.StrCmpIgnoreCase(name, Text(family)) == 0) return true;
  return false;
}

// Whether any font of the configuration carries the family. fontconfig lists by a looser
// comparison than CarriesFamily's, so without any such font no exact match can succeed, and its
// costly substitution and scoring (most of a start's font work) can be skipped.
bool Offered(const FontconfigLibrary& fc, FcConfig* config, const std::string& family) {
  FcPattern* pattern = fc.PatternCreate();
  FcObjectSet* objects = fc.ObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = nullptr;
  if (pattern && objects && fc.PatternAddString(pattern, FC_FAMILY, Text(family))) {
    fonts = fc.FontList(config, pattern, objects);
  }
  const bool offered = !fonts || fonts->nfont > 0;  // when in doubt, match
  if (fonts) fc.FontSetDestroy(fonts);
  if (objects) fc.ObjectSetDestroy(objects);
  if (pattern) fc.PatternDestroy(pattern);
  return offered;
}

}  // namespace

std::unique_ptr<FontconfigMatcher::Loaded> FontconfigMatcher::Load() {
  auto loaded = std::make_unique<Loaded>();
  loaded->fc = FontconfigLibrary::Load();
  if (!loaded->fc) return nullptr;
  loaded->config = loaded->fc->InitLoadConfigAndFonts();
  if (!loaded->config) return nullptr;
  return loaded;
}

FontconfigMatcher::FontconfigMatcher()
    : loader_([this] {
        loaded_ = Load();
        startup_trace::Mark("font configuration loaded (its thread)");
      }) {}

FontconfigMatcher::~FontconfigMatcher() {
  if (loader_.joinable()) loader_.join();
}

const FontconfigMatcher::Loaded* FontconfigMatcher::Get() const {
  if (loader_.joinable()) loader_.join();
  if (released_) {
    released_ = false;
    loaded_ = Load();
  }
  startup_trace::Mark("fonts ready");
  return loaded_.get();
}

void FontconfigMatcher::Release() {
  if (loader_.joinable()) loader_.join();
  if (!loaded_) return;  // never loaded (no library) or let go already
  loaded_.reset();
  released_ = true;
#ifdef __GLIBC__
  // What fontconfig freed lies in many small pieces between the program's own; whole pages of
  // it go back to the system.
  malloc_trim(0);
#endif
}

std::optional<FaceSource> FontconfigMatcher::Match(const std::string& family, bool bold, bool italic, int pixelHeight,
                                                   bool exactFamily) const {
  const Loaded* loaded = Get();
  if (!loaded) return std::nullopt;
  const FontconfigLibrary& fc = *loaded->fc;
  FcConfig* config = loaded->config;
  if (exactFamily && !Offered(fc, config, family)) return std::nullopt;
  FcPattern* pattern = fc.PatternCreate();
  if (!pattern) return std::nullopt;
  fc.PatternAddString(pattern, FC_FAMILY, Text(family));
  fc.PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc.PatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  fc.PatternAddDouble(pattern, FC_PIXEL_SIZE, pixelHeight);
  fc.ConfigSubstitute(config, pattern, FcMatchPattern);
  fc.DefaultSubstitute(pattern);

  FcResult result = FcResultNoMatch;
  FcPattern* font = fc.FontMatch(config, pattern, &result);
  fc.PatternDestroy(pattern);
  if (!font) return std::nullopt;

  std::optional<FaceSource> source;
  FcChar8* file = nullptr;
  if (fc.PatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
      (!exactFamily || CarriesFamily(fc, font, family))) {
    source.emplace();
    source->path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (fc.PatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) source->index = index;
    // The usual configuration marks a face it had to embolden or slant (embolden, a shearing
    // matrix) and then reports the style asked for, not the file's own.
    int weight = FC_WEIGHT_REGULAR;
    fc.PatternGetInteger(font, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    fc.PatternGetInteger(font, FC_SLANT, 0, &slant);
    FcBool embolden = FcFalse;
    fc.PatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    FcMatrix* matrix = nullptr;
    const bool sheared = fc.PatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0;
    source->syntheticBold = bold && (weight < FC_WEIGHT_DEMIBOLD || embolden);
    source->syntheticItalic = italic && (slant == FC_SLANT_ROMAN || sheared);
  }
  fc.PatternDestroy(font);
  return source;
}

}  // namespace platform::freetype
