// Files the font service keeps in the user's cache folder between starts: where they live, how a
// file they depend on is recognised as unchanged, and how they are read and replaced. Another
// start may read or write the same file at any time, so a file is replaced whole, never edited.
#pragma once

#include <optional>
#include <string>

namespace platform::freetype {

// A folder of the user's: the XDG variable when it holds an absolute path, else HOME/fallback;
// empty without either.
std::string UserFolder(const char* xdgVariable, const char* fallback);

// $XDG_CACHE_HOME/baudora/NAME, else ~/.cache/baudora/NAME; empty without either.
std::string CacheFilePath(const char* name);

// Size and modification time of a file or folder; "-" when it is not there.
std::string FileStamp(const std::string& path);

// The whole file; nullopt when it cannot be read or holds more than maxSize bytes.
std::optional<std::string> ReadCacheFile(const std::string& path, std::size_t maxSize);

// Writes the file through a temporary one renamed over it, making its folder if needed; false
// (and the old file as it was) when it could not.
bool ReplaceCacheFile(const std::string& path, const std::string& contents);

}  // namespace platform::freetype
