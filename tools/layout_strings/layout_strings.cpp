// Writes the user-visible strings of layout files (Caption, Hint, Items.Strings: what the layout
// loader translates) and of the version record (Comments, LegalCopyright: `baudora --version`;
// Comments.en: the desktop entry's comment, which other languages translate) as
// a gettext template on standard output, for xgettext to merge with the sources' strings.
// Strings without a letter (numbers, "-", "") are no texts to translate and are left out.
//
//   layout_strings <source root> <file relative to it>...
//
// A file whose name ends in .txt is a version record (key=value lines), any other a layout.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vcl/layout/layout_parser.h"

namespace {

struct Entry {
  std::string text;
  std::string file;
};

bool HasLetter(const std::string& s) {
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z')) return true;
  }
  return false;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

void Collect(const vcl::TLayoutObject& object, const std::string& file, std::vector<Entry>& out) {
  for (const auto& [name, value] : object.properties) {
    if (name != "Caption" && name != "Hint" && name != "Items.Strings") continue;
    if (value.kind == vcl::TLayoutValue::Kind::String) out.push_back({value.text, file});
    if (value.kind == vcl::TLayoutValue::Kind::StringList) {
      for (const std::string& item : value.items) out.push_back({item, file});
    }
  }
  for (const vcl::TLayoutObject& child : object.children) Collect(child, file, out);
}

void CollectRecord(const std::string& text, const std::string& file, std::vector<Entry>& out) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    for (const char* key : {"Comments=", "LegalCopyright=", "Comments.en="}) {
      if (line.starts_with(key)) out.push_back({line.substr(std::string(key).size()), file});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: layout_strings <source root> <file>...\n";
    return 2;
  }
  std::vector<Entry> entries;
  for (int i = 2; i < argc; ++i) {
    const std::string file = argv[i];
    std::ifstream in(std::string(argv[1]) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      std::cerr << "layout_strings: cannot read " << file << '\n';
      return 1;
    }
    try {
      if (file.ends_with(".txt")) {
        CollectRecord(text.str(), file, entries);
      } else {
        Collect(vcl::ParseLayout(text.str()), file, entries);
      }
    } catch (const std::exception& e) {
      std::cerr << "layout_strings: " << file << ": " << e.what() << '\n';
      return 1;
    }
  }
  std::cout << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  std::set<std::string> seen;
  for (const Entry& e : entries) {
    if (!HasLetter(e.text) || !seen.insert(e.text).second) continue;
    std::cout << "\n#: " << e.file << "\nmsgid " << Quoted(e.text) << "\nmsgstr \"\"\n";
  }
  return std::cout.flush() ? 0 : 1;
}
