// FreeType is loaded (dlopen) when the first face opens its file, not linked: a start that draws
// from the faces of the last one never needs it, and FreeType brings four more libraries (PNG,
// zlib, Brotli) to map and relocate. The FreeType functions the font service calls are defined
// here with the header's own names and types, so the callers are those of a linked FreeType.
// Without the library FT_Init_FreeType fails, no face opens, and none of the others is called:
// each needs an object that only a loaded FreeType makes.
#include "platform/freetype/freetype_library.h"

#include <dlfcn.h>
#include <ft2build.h>
#include <link.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace platform::freetype {
namespace {

constexpr char kSoname[] = "libfreetype.so.6";

struct Functions {
  decltype(&::FT_Init_FreeType) Init_FreeType = nullptr;
  decltype(&::FT_Done_FreeType) Done_FreeType = nullptr;
  decltype(&::FT_Open_Face) Open_Face = nullptr;
  decltype(&::FT_Done_Face) Done_Face = nullptr;
  decltype(&::FT_Select_Charmap) Select_Charmap = nullptr;
  decltype(&::FT_Set_Charmap) Set_Charmap = nullptr;
  decltype(&::FT_Set_Pixel_Sizes) Set_Pixel_Sizes = nullptr;
  decltype(&::FT_Select_Size) Select_Size = nullptr;
  decltype(&::FT_Get_Char_Index) Get_Char_Index = nullptr;
  decltype(&::FT_Get_Advance) Get_Advance = nullptr;
  decltype(&::FT_Load_Glyph) Load_Glyph = nullptr;
  decltype(&::FT_Render_Glyph) Render_Glyph = nullptr;
  decltype(&::FT_Outline_EmboldenXY) Outline_EmboldenXY = nullptr;
  decltype(&::FT_Outline_Transform) Outline_Transform = nullptr;
  decltype(&::FT_Get_Sfnt_Table) Get_Sfnt_Table = nullptr;
  decltype(&::FT_MulFix) MulFix = nullptr;
  decltype(&::FT_DivFix) DivFix = nullptr;
  void* handle = nullptr;
  bool complete = false;
};

template <typename F>
bool Take(void* handle, F& slot, const char* name) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  return slot != nullptr;
}

// Loaded at the first call, once; the library stays for the life of the process. Only a complete
// library makes a FreeType instance, and every other function needs one of its objects.
const Functions& FreeType() {
  static const Functions functions = [] {
    Functions f;
    f.handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!f.handle) return f;
    void* h = f.handle;
    f.complete = Take(h, f.Init_FreeType, "FT_Init_FreeType") && Take(h, f.Done_FreeType, "FT_Done_FreeType") &&
                 Take(h, f.Open_Face, "FT_Open_Face") && Take(h, f.Done_Face, "FT_Done_Face") &&
                 Take(h, f.Select_Charmap, "FT_Select_Charmap") && Take(h, f.Set_Charmap, "FT_Set_Charmap") &&
                 Take(h, f.Set_Pixel_Sizes, "FT_Set_Pixel_Sizes") && Take(h, f.Select_Size, "FT_Select_Size") &&
                 Take(h, f.Get_Char_Index, "FT_Get_Char_Index") && Take(h, f.Get_Advance, "FT_Get_Advance") &&
                 Take(h, f.Load_Glyph, "FT_Load_Glyph") && Take(h, f.Render_Glyph, "FT_Render_Glyph") &&
                 Take(h, f.Outline_EmboldenXY, "FT_Outline_EmboldenXY") &&
                 Take(h, f.Outline_Transform, "FT_Outline_Transform") &&
                 Take(h, f.Get_Sfnt_Table, "FT_Get_Sfnt_Table") && Take(h, f.MulFix, "FT_MulFix") &&
                 Take(h, f.DivFix, "FT_DivFix");
    return f;
  }();
  return functions;
}

}  // namespace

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
  void* handle = dlopen(kSoname, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return "";
  link_map* map = nullptr;
  std::string file;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) file = map->l_name;
  dlclose(handle);
  return file;
}

}  // namespace platform::freetype

// The header's functions.

FT_Error FT_Init_FreeType(FT_Library* alibrary) {
  const auto& f = platform::freetype::FreeType();
  if (!f.complete) {
    *alibrary = nullptr;
    return FT_Err_Cannot_Open_Resource;
  }
  return f.Init_FreeType(alibrary);
}

FT_Error FT_Done_FreeType(FT_Library library) { return platform::freetype::FreeType().Done_FreeType(library); }

FT_Error FT_Open_Face(FT_Library library, const FT_Open_Args* args, FT_Long face_index, FT_Face* aface) {
  return platform::freetype::FreeType().Open_Face(library, args, face_index, aface);
}

FT_Error FT_Done_Face(FT_Face face) { return platform::freetype::FreeType().Done_Face(face); }

FT_Error FT_Select_Charmap(FT_Face face, FT_Encoding encoding) {
  return platform::freetype::FreeType().Select_Charmap(face, encoding);
}

FT_Error FT_Set_Charmap(FT_Face face, FT_CharMap charmap) {
  return platform::freetype::FreeType().Set_Charmap(face, charmap);
}

FT_Error FT_Set_Pixel_Sizes(FT_Face face, FT_UInt pixel_width, FT_UInt pixel_height) {
  return platform::freetype::FreeType().Set_Pixel_Sizes(face, pixel_width, pixel_height);
}

FT_Error FT_Select_Size(FT_Face face, FT_Int strike_index) {
  return platform::freetype::FreeType().Select_Size(face, strike_index);
}

FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
  return platform::freetype::FreeType().Get_Char_Index(face, charcode);
}

FT_Error FT_Get_Advance(FT_Face face, FT_UInt gindex, FT_Int32 load_flags, FT_Fixed* padvance) {
  return platform::freetype::FreeType().Get_Advance(face, gindex, load_flags, padvance);
}

FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags) {
  return platform::freetype::FreeType().Load_Glyph(face, glyph_index, load_flags);
}

FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode render_mode) {
  return platform::freetype::FreeType().Render_Glyph(slot, render_mode);
}

FT_Error FT_Outline_EmboldenXY(FT_Outline* outline, FT_Pos xstrength, FT_Pos ystrength) {
  return platform::freetype::FreeType().Outline_EmboldenXY(outline, xstrength, ystrength);
}

void FT_Outline_Transform(const FT_Outline* outline, const FT_Matrix* matrix) {
  platform::freetype::FreeType().Outline_Transform(outline, matrix);
}

void* FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) {
  return platform::freetype::FreeType().Get_Sfnt_Table(face, tag);
}

FT_Long FT_MulFix(FT_Long a, FT_Long b) { return platform::freetype::FreeType().MulFix(a, b); }

FT_Long FT_DivFix(FT_Long a, FT_Long b) { return platform::freetype::FreeType().DivFix(a, b); }
