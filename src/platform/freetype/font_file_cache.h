// The font files a start resolved, remembered for the next one, so that a start with nothing new
// among the fonts never loads fontconfig (its library, dozens of XML files and its caches).
//
// An entry maps a request (family, style, pixel height) to the face that served it. The whole
// file counts only while it still describes this machine: every remembered font file has the size
// and modification time it had, and the stamp — fontconfig's environment and the modification
// times of its configuration, its caches and the font folders — is unchanged. Installing or
// removing a font, or changing the configuration, changes the stamp; the start then asks
// fontconfig again and rewrites the file. A file that cannot be read or parsed counts as none.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/freetype/face_source.h"

namespace platform::freetype {

class FontFileCache {
 public:
  struct Key {
    std::string family;
    bool bold = false;
    bool italic = false;
    int pixelHeight = 0;
    auto operator<=>(const Key&) const = default;
  };
  struct Entry {
    FaceSource source;
    bool fitDesignWidths = false;
  };

  // $XDG_CACHE_HOME/baudora/fonts, else ~/.cache/baudora/fonts; empty without either.
  static std::string DefaultPath();

  // Reads the file; false (and no entries) when it is missing, unreadable, malformed or stale.
  bool Load(const std::string& path);
  std::optional<Entry> Find(const Key& key) const;
  // A lookup's answer, to be saved.
  void Remember(const Key& key, const Entry& entry);
  bool Changed() const { return changed_; }
  // Writes every entry with the stamp of now, through a temporary file renamed over the old one;
  // false when it could not.
  bool Save(const std::string& path);

  // What the file's validity rests on besides the font files themselves.
  static std::string Stamp();

 private:
  struct Stored {
    Entry entry;
    std::string fileStamp;  // the font file's size and time when remembered
  };
  std::map<Key, Stored> entries_;
  bool changed_ = false;
};

}  // namespace platform::freetype
