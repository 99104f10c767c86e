/*
 * Loads icons once and hands out small numbers for them. LoadIconA turns the request into a text
 * key, looks it up among the loaded icons, and only on a miss draws the system picture or decodes
 * the embedded file. IconImageOf turns the number back into the picture.
 */
#include "winapi/icons.h"

#include <map>
#include <string>
#include <vector>

#include "vcl/core/resources.h"
#include "vcl/graphics/bitmap.h"
#include "winapi/system_icons.h"

namespace winapi {

namespace {

// Handle n is pictures[n - 1].
struct LoadedIcons {
  std::map<std::string, HICON> byKey;
  std::vector<platform::IconImage> pictures;
};

LoadedIcons& Loaded() {
  static LoadedIcons loaded;
  return loaded;
}

// The picture is stored before the handle is taken from the size, so the first handle is 1 and 0
// stays free for "no icon".
HICON Remember(const std::string& key, platform::IconImage picture) {
  LoadedIcons& loaded = Loaded();
  loaded.pictures.push_back(std::move(picture));
  const auto handle = static_cast<HICON>(loaded.pictures.size());
  loaded.byKey.emplace(key, handle);
  return handle;
}

std::string FileNameOf(LPCSTR name) {
  std::string file;
  for (const char* c = name; *c; ++c) file += (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
  return file + ".ico";
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  std::string key;
  if (instance == 0) {
    if (!IS_INTRESOURCE(name)) return 0;
    key = "system:" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  } else if (instance == HInstance) {
    // The program's resources are files named after them; numbered ones it has none of.
    if (IS_INTRESOURCE(name)) return 0;
    key = FileNameOf(name);
  } else {
    return 0;
  }
  if (auto it = Loaded().byKey.find(key); it != Loaded().byKey.end()) return it->second;

  platform::IconImage picture;
  if (instance == 0) {
    picture = DrawSystemIcon(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name)));
  } else {
    vcl::TIcon icon;
    if (icon.LoadFromBytes(vcl::FindResource(key))) picture = icon.ToIconImage();
  }
  // Failures are not remembered, so the same name is looked for again next time.
  if (picture.argb.empty()) return 0;
  return Remember(key, std::move(picture));
}

// The reference points into the vector, so a later load that adds a picture may invalidate it.
const platform::IconImage& IconImageOf(HICON icon) {
  static const platform::IconImage kNone;
  const LoadedIcons& loaded = Loaded();
  if (icon == 0 || icon > loaded.pictures.size()) return kNone;
  return loaded.pictures[icon - 1];
}

}  // namespace winapi
