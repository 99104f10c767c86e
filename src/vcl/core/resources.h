// The files the program carries inside its binary (layout, pictures, icon), by file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vcl {

struct EmbeddedResource {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

// Generated at build time from resources/; the last entry has a null name.
extern const EmbeddedResource kEmbeddedResources[];

// The bytes of the resource with this file name; empty when there is none.
std::span<const std::uint8_t> FindResource(std::string_view name);

}  // namespace vcl
