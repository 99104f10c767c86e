// One value as the layout text writes it, before it is given to a property.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

struct TLayoutValue {
  enum class Kind { Integer, String, Ident, Set, StringList };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;
  std::string text;                // String: UTF-8 as in the file; Ident: the identifier
  std::vector<std::string> items;  // Set: identifiers; StringList: UTF-8 strings
  int line = 0;                    // where it stands in the layout text
};

}  // namespace vcl
