#include "runtime/mo_catalog.h"

namespace i18n {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kMagicSwapped = 0xDE120495;

class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  std::optional<std::uint32_t> Word(std::size_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto b = static_cast<unsigned char>(bytes_[offset + (swapped_ ? i : 3 - i)]);
      v = (v << 8) | b;
    }
    return v;
  }

  // Entry `index` of a table of (length, offset) pairs.
  std::optional<std::string_view> String(std::size_t table, std::size_t index) const {
    const std::size_t at = table + index * 8;
    const auto length = Word(at);
    const auto offset = Word(at + 4);
    if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset < *length) return std::nullopt;
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

}  // namespace

std::optional<MoCatalog> MoCatalog::Parse(std::string_view bytes) {
  // The magic number written in the file's own byte order; the reader reads little-endian first.
  const auto probe = Reader(bytes, true).Word(0);
  if (!probe || (*probe != kMagic && *probe != kMagicSwapped)) return std::nullopt;
  const Reader reader(bytes, *probe == kMagic);
  const auto revision = reader.Word(4);
  const auto count = reader.Word(8);
  const auto originals = reader.Word(12);
  const auto translations = reader.Word(16);
  if (!revision || (*revision >> 16) > 1 || !count || !originals || !translations) return std::nullopt;
  // Each entry takes 8 bytes of each table: a count beyond the file is a lie, not a big catalog.
  if (*count > bytes.size() / 8) return std::nullopt;
  MoCatalog catalog;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto id = reader.String(*originals, i);
    const auto text = reader.String(*translations, i);
    if (!id || !text) return std::nullopt;
    if (id->empty() || text->empty()) continue;  // the header, or nothing translated
    // A plural's forms follow its msgid after a NUL; the program has none, the first form serves.
    const std::string_view key = id->substr(0, id->find('\0'));
    const std::string_view value = text->substr(0, text->find('\0'));
    catalog.messages_.emplace(std::string(key), std::string(value));
  }
  return catalog;
}

const char* MoCatalog::Find(std::string_view msgid) const {
  const auto it = messages_.find(std::string(msgid));
  return it == messages_.end() ? nullptr : it->second.c_str();
}

}  // namespace i18n
