// The layout parser reads text that a person edits. Any bytes must give a tree or a TLayoutError:
// no crash, no other exception, no endless loop, no unbounded recursion.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vcl/layout/layout_parser.h"

namespace {

void Check(bool invariant) {
  if (!invariant) __builtin_trap();
}

// Every line number points into the text.
void CheckLines(const vcl::TLayoutObject& obj, int lines, int depth) {
  Check(depth <= vcl::kMaxLayoutDepth);
  Check(obj.line >= 1 && obj.line <= lines);
  Check(!obj.name.empty() && !obj.className.empty());
  for (const auto& [name, value] : obj.properties) {
    Check(!name.empty());
    Check(value.line >= obj.line && value.line <= lines);
  }
  for (const auto& child : obj.children) CheckLines(child, lines, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  try {
    CheckLines(vcl::ParseLayout(text), lines, 1);
  } catch (const vcl::TLayoutError& e) {
    Check(e.line >= 1 && e.line <= lines);
  }
  return 0;
}
