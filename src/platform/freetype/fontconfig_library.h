// fontconfig's functions, from the library loaded at run time. Finding a font is the work of the
// start and of the rare font asked for later; in between the library, the XML reader it brings and
// the font caches it maps are let go, which is about a third of a small program's memory.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform::freetype {

struct FontconfigLibrary {
  // nullptr when the library or one of its functions is missing.
  static std::unique_ptr<FontconfigLibrary> Load();
  // Frees fontconfig's global state when no other user is left, then unloads the library:
  // nothing made through this one may be used after this.
  ~FontconfigLibrary();
  FontconfigLibrary(const FontconfigLibrary&) = delete;
  FontconfigLibrary& operator=(const FontconfigLibrary&) = delete;

  decltype(&::FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
  decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&::FcFini) Fini = nullptr;
  decltype(&::FcPatternCreate) PatternCreate = nullptr;
  decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&::FcPatternAddString) PatternAddString = nullptr;
  decltype(&::FcPatternAddInteger) PatternAddInteger = nullptr;
  decltype(&::FcPatternAddDouble) PatternAddDouble = nullptr;
  decltype(&::FcPatternGetString) PatternGetString = nullptr;
  decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
  decltype(&::FcPatternGetBool) PatternGetBool = nullptr;
  decltype(&::FcPatternGetMatrix) PatternGetMatrix = nullptr;
  decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&::FcFontMatch) FontMatch = nullptr;
  decltype(&::FcFontList) FontList = nullptr;
  decltype(&::FcFontSetDestroy) FontSetDestroy = nullptr;
  decltype(&::FcObjectSetBuild) ObjectSetBuild = nullptr;
  decltype(&::FcObjectSetDestroy) ObjectSetDestroy = nullptr;
  decltype(&::FcStrCmpIgnoreCase) StrCmpIgnoreCase = nullptr;

 private:
  FontconfigLibrary() = default;
  void* handle_ = nullptr;
};

}  // namespace platform::freetype
