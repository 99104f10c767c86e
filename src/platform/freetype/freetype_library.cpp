#include "platform/freetype/freetype_library.h"

#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::freetype {

FreeTypeLibrary::~FreeTypeLibrary() {
  if (library_) FT_Done_FreeType(library_);
}

FT_LibraryRec_* FreeTypeLibrary::Get() {
  if (!tried_) {
    tried_ = true;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_ = library;
  }
  return library_;
}

std::string FreeTypeLibrary::File() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&FT_Init_FreeType), &info) == 0 || !info.dli_fname) return "";
  return info.dli_fname;
}

}  // namespace platform::freetype
