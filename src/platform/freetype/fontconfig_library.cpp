#include "platform/freetype/fontconfig_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::freetype {
namespace {

// fontconfig's global state is shared by every user in the process: the last one to go ends it.
std::mutex usersMutex;
int users = 0;

template <typename F>
bool Take(void* handle, F& slot, const char* name) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  return slot != nullptr;
}

}  // namespace

std::unique_ptr<FontconfigLibrary> FontconfigLibrary::Load() {
  void* handle = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  std::unique_ptr<FontconfigLibrary> l(new FontconfigLibrary());
  l->handle_ = handle;
  const bool complete =
      Take(handle, l->InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts") &&
      Take(handle, l->ConfigDestroy, "FcConfigDestroy") && Take(handle, l->Fini, "FcFini") &&
      Take(handle, l->PatternCreate, "FcPatternCreate") && Take(handle, l->PatternDestroy, "FcPatternDestroy") &&
      Take(handle, l->PatternAddString, "FcPatternAddString") &&
      Take(handle, l->PatternAddInteger, "FcPatternAddInteger") &&
      Take(handle, l->PatternAddDouble, "FcPatternAddDouble") &&
      Take(handle, l->PatternGetString, "FcPatternGetString") &&
      Take(handle, l->PatternGetInteger, "FcPatternGetInteger") &&
      Take(handle, l->PatternGetBool, "FcPatternGetBool") && Take(handle, l->PatternGetMatrix, "FcPatternGetMatrix") &&
      Take(handle, l->ConfigSubstitute, "FcConfigSubstitute") &&
      Take(handle, l->DefaultSubstitute, "FcDefaultSubstitute") && Take(handle, l->FontMatch, "FcFontMatch") &&
      Take(handle, l->FontList, "FcFontList") && Take(handle, l->FontSetDestroy, "FcFontSetDestroy") &&
      Take(handle, l->ObjectSetBuild, "FcObjectSetBuild") && Take(handle, l->ObjectSetDestroy, "FcObjectSetDestroy") &&
      Take(handle, l->StrCmpIgnoreCase, "FcStrCmpIgnoreCase");
  if (!complete) {
    l->Fini = nullptr;  // not a user: the destructor only closes the handle
    return nullptr;
  }
  const std::lock_guard lock(usersMutex);
  ++users;
  return l;
}

FontconfigLibrary::~FontconfigLibrary() {
  if (Fini) {
    const std::lock_guard lock(usersMutex);
    if (--users == 0) Fini();
  }
  dlclose(handle_);
}

}  // namespace platform::freetype
