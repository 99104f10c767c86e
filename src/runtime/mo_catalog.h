// A reader of compiled gettext catalogs (.mo files), for systems without gettext. Only what the
// program's catalogs use: singular messages without context, either byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace i18n {

class MoCatalog {
 public:
  // Nullopt for anything that is not a well-formed .mo file: a wrong magic number, a table or a
  // string outside the file. Nothing past the end of `bytes` is read.
  static std::optional<MoCatalog> Parse(std::string_view bytes);

  // The translation of `msgid`, nullptr when the catalog has none (or an empty one).
  const char* Find(std::string_view msgid) const;

  std::size_t size() const { return messages_.size(); }

 private:
  std::unordered_map<std::string, std::string> messages_;
};

}  // namespace i18n
