#include "platform/freetype/font_file_cache.h"

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/freetype/cache_file.h"

namespace platform::freetype {
namespace {

constexpr const char* kHeader = "baudora-fonts 1";
constexpr std::size_t kMaxFileSize = 64 * 1024;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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

std::string FontFileCache::DefaultPath() { return CacheFilePath("fonts"); }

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
  const std::optional<std::string> text = ReadCacheFile(path, kMaxFileSize);
  if (!text) return false;

  std::vector<std::string> lines = Split(*text, '\n');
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
  std::ostringstream out;
  out << kHeader << "\nstamp\t" << Stamp() << "\n";
  for (const auto& [key, stored] : entries_) {
    const FaceSource& s = stored.entry.source;
    out << key.family << '\t' << key.bold << '\t' << key.italic << '\t' << key.pixelHeight << '\t' << s.path << '\t'
        << s.index << '\t' << s.syntheticBold << '\t' << s.syntheticItalic << '\t' << stored.entry.fitDesignWidths
        << '\t' << stored.fileStamp << '\n';
  }
  if (!ReplaceCacheFile(path, out.str())) return false;
  changed_ = false;
  return true;
}

}  // namespace platform::freetype
