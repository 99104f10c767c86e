#include "platform/freetype/font_file_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform::freetype {
namespace {

constexpr const char* kHeader = "baudora-fonts 1";
constexpr std::size_t kMaxFileSize = 64 * 1024;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A folder of the user's: the XDG variable, else HOME/fallback; empty without either.
std::string UserFolder(const char* xdgVariable, const char* fallback) {
  const std::string xdg = Env(xdgVariable);
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  const std::string home = Env("HOME");
  if (home.empty()) return "";
  return home + "/" + fallback;
}

// Size and modification time of a file or folder; "-" when it is not there.
std::string FileStamp(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return "-";
  return std::to_string(static_cast<long long>(info.st_size)) + ":" +
         std::to_string(static_cast<long long>(info.st_mtim.tv_sec)) + "." +
         std::to_string(static_cast<long long>(info.st_mtim.tv_nsec));
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

std::optional<int> Number(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

std::optional<bool> Flag(const std::string& text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

bool Storable(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

}  // namespace

std::string FontFileCache::DefaultPath() {
  const std::string folder = UserFolder("XDG_CACHE_HOME", ".cache");
  return folder.empty() ? "" : folder + "/baudora/fonts";
}

std::string FontFileCache::Stamp() {
  std::string stamp;
  for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
    stamp += std::string(variable) + "=" + Env(variable) + ";";
  }
  if (const std::string file = Env("FONTCONFIG_FILE"); file.starts_with('/'))
    stamp += file + "=" + FileStamp(file) + ";";
  const std::string config = UserFolder("XDG_CONFIG_HOME", ".config");
  const std::string cache = UserFolder("XDG_CACHE_HOME", ".cache");
  const std::string data = UserFolder("XDG_DATA_HOME", ".local/share");
  const std::string home = Env("HOME");
  const std::vector<std::string> watched = {
      "/etc/fonts/fonts.conf",
      "/etc/fonts/conf.d",
      "/etc/fonts/local.conf",
      "/var/cache/fontconfig",
      "/usr/share/fonts",
      "/usr/local/share/fonts",
      config.empty() ? "" : config + "/fontconfig",
      config.empty() ? "" : config + "/fontconfig/conf.d",
      cache.empty() ? "" : cache + "/fontconfig",
      data.empty() ? "" : data + "/fonts",
      home.empty() ? "" : home + "/.fonts",
      home.empty() ? "" : home + "/.fonts.conf",
  };
  for (const std::string& path : watched) {
    if (!path.empty()) stamp += path + "=" + FileStamp(path) + ";";
  }
  return stamp;
}

bool FontFileCache::Load(const std::string& path) {
  entries_.clear();
  changed_ = false;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  // Read as it comes: the file is a few hundred bytes, and a buffer of the largest size allowed
  // would be pages of memory written at every start.
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while (text.size() <= kMaxFileSize && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  std::fclose(in);
  if (text.size() > kMaxFileSize) return false;

  std::vector<std::string> lines = Split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() < 2 || lines[0] != kHeader || lines[1] != "stamp\t" + Stamp()) return false;
  std::map<Key, Stored> entries;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], '\t');
    if (f.size() != 10) return false;
    const std::optional<bool> bold = Flag(f[1]), italic = Flag(f[2]);
    const std::optional<int> height = Number(f[3]), index = Number(f[5]);
    const std::optional<bool> syntheticBold = Flag(f[6]), syntheticItalic = Flag(f[7]), fit = Flag(f[8]);
    if (!bold || !italic || !height || !index || !syntheticBold || !syntheticItalic || !fit || f[4].empty()) {
      return false;
    }
    // A font file changed or gone: what fontconfig would choose now is not known.
    if (f[9] == "-" || FileStamp(f[4]) != f[9]) return false;
    Stored stored{{FaceSource{f[4], *index, *syntheticBold, *syntheticItalic}, *fit}, f[9]};
    entries[Key{f[0], *bold, *italic, *height}] = std::move(stored);
  }
  entries_ = std::move(entries);
  return true;
}

std::optional<FontFileCache::Entry> FontFileCache::Find(const Key& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second.entry;
}

void FontFileCache::Remember(const Key& key, const Entry& entry) {
  if (!Storable(key.family) || !Storable(entry.source.path)) return;
  const std::string fileStamp = FileStamp(entry.source.path);
  if (fileStamp == "-") return;
  entries_[key] = Stored{entry, fileStamp};
  changed_ = true;
}

bool FontFileCache::Save(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  std::ostringstream out;
  out << kHeader << "\nstamp\t" << Stamp() << "\n";
  for (const auto& [key, stored] : entries_) {
    const FaceSource& s = stored.entry.source;
    out << key.family << '\t' << key.bold << '\t' << key.italic << '\t' << key.pixelHeight << '\t' << s.path << '\t'
        << s.index << '\t' << s.syntheticBold << '\t' << s.syntheticItalic << '\t' << stored.entry.fitDesignWidths
        << '\t' << stored.fileStamp << '\n';
  }
  // Another start may save at the same time: each writes its own file and the last rename wins.
  const std::string temporary = path + ".tmp." + std::to_string(static_cast<long long>(getpid()));
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  changed_ = false;
  return true;
}

}  // namespace platform::freetype
