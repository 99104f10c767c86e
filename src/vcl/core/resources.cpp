#include "vcl/core/resources.h"

namespace vcl {

std::span<const std::uint8_t> FindResource(std::string_view name) {
  for (const EmbeddedResource* entry = kEmbeddedResources; entry->name != nullptr; ++entry) {
    if (name == entry->name) return {entry->data, entry->size};
  }
  return {};
}

}  // namespace vcl
