// FreeType's library instance, made when the first face is opened: a start that draws only from
// the faces kept from the last one (face_snapshot.h) needs none, and does not even load FreeType.
#pragma once

#include <string>

struct FT_LibraryRec_;

namespace platform::freetype {

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() = default;
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  // nullptr when FreeType cannot be initialised (then it is not tried again).
  FT_LibraryRec_* Get();

  // The file FreeType was loaded from; empty while it is not loaded.
  static std::string File();

 private:
  FT_LibraryRec_* library_ = nullptr;
  bool tried_ = false;
};

}  // namespace platform::freetype
