// The layout text: a tree of "object Name: TClass ... end" blocks with "Property = value" lines,
// as forms are described in the classic component libraries. The file is UTF-8.
//
//   // Comments run from "//" to the end of the line.
//   object Form1: TForm1
//     Caption = ' Baudora'
//     Font.Style = [fsBold, fsItalic]
//     Hint = 'line 1'#13#10 +
//       'line 2'
//     Items.Strings = (
//       '600'
//       '1200')
//     object gr1: TGroupBox
//       Left = $10
//     end
//   end
//
// Values: integers (decimal with an optional sign, or $hex), strings in single quotes ('' for a
// quote) with #nnn or #$hh character codes (Unicode code points, stored as UTF-8) and '+' joins,
// identifiers, sets of identifiers in [ ], and lists of strings in ( ).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/core/layout_value.h"

namespace vcl {

// A broken layout: the message starts with "line N: " when a line is known (line > 0).
class TLayoutError : public std::runtime_error {
 public:
  TLayoutError(int line, const std::string& message);
  int line;
};

struct TLayoutObject {
  std::string name, className;
  int line = 0;  // of the "object" keyword
  // In file order; each value's line is the line of its property name.
  std::vector<std::pair<std::string, TLayoutValue>> properties;
  std::vector<TLayoutObject> children;
};

// Objects may nest this deep; deeper layouts are rejected rather than parsed.
constexpr int kMaxLayoutDepth = 64;

// Parses a whole layout: exactly one root object. Throws TLayoutError on any malformed input.
TLayoutObject ParseLayout(std::string_view text);

}  // namespace vcl
