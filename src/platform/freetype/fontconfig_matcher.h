// Finds font files through fontconfig. Owns its own configuration, so that destroying the
// matcher frees what it loaded without tearing down fontconfig for other users in the process.
// The configuration (dozens of XML files and the font caches) loads on a thread of its own from
// construction on, so that the program's start goes on meanwhile (a display server answering the
// connection); the first match waits for it.
#pragma once

#include <optional>
#include <string>
#include <thread>

#include "platform/freetype/face_source.h"

struct _FcConfig;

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

 private:
  _FcConfig* Config() const;

  mutable _FcConfig* config_ = nullptr;  // written by the loader until it is joined
  mutable std::thread loader_;
};

}  // namespace platform::freetype
