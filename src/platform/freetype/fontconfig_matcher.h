// Finds font files through fontconfig. Owns its own configuration, so that destroying the
// matcher frees what it loaded without tearing down fontconfig for other users in the process.
// The library and its configuration (dozens of XML files and the font caches) load on a thread of
// their own from construction on, so that the program's start goes on meanwhile (a display server
// answering the connection); the first match waits for them. Once the fonts of the start are
// found they can be let go, and a later match loads them again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/freetype/face_source.h"

namespace platform::freetype {

class FontconfigMatcher {
 public:
  FontconfigMatcher();
  ~FontconfigMatcher();
  FontconfigMatcher(const FontconfigMatcher&) = delete;
  FontconfigMatcher& operator=(const FontconfigMatcher&) = delete;

  // The best file for the family and style. With `exactFamily`, only a face that really carries
  // that family name counts; fontconfig's own substitutes are refused.
  std::optional<FaceSource> Match(const std::string& family, bool bold, bool italic, int pixelHeight,
                                  bool exactFamily) const;

  // Unloads the library with its configuration and caches; the next match loads them again, on
  // the caller's thread.
  void Release();

 private:
  struct Loaded;
  static std::unique_ptr<Loaded> Load();
  const Loaded* Get() const;

  mutable std::unique_ptr<Loaded> loaded_;  // written by the loader until it is joined
  mutable bool released_ = false;
  mutable std::thread loader_;
};

}  // namespace platform::freetype
