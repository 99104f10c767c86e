#include "app/author_page.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/page_location.h"
#include "platform/backend.h"
#include "runtime/translate.h"

namespace baudora {

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
  char escaped[4];
  std::snprintf(escaped, sizeof escaped, "%%%02X", c);
  out += escaped;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Paths are UTF-8 strings here and in the backend; std::filesystem reads and writes a plain
// std::string in the system's code page, which on Windows is not UTF-8.
std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();  // "/" between the names on every system
  return std::string(text.begin(), text.end());
}

}  // namespace

std::string UrlSafe(std::string_view url) {
  std::string out;
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' ||
        c == '|' || c == '}') {
      AppendEscaped(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string FileUrl(std::string_view absolutePath) {
  // Windows separates with "\\" too and starts with a drive: C:\dir\page is file:///C:/dir/page.
  constexpr bool kWindowsPaths = std::filesystem::path::preferred_separator == '\\';
  std::string out = "file://";
  if (kWindowsPaths && absolutePath.size() >= 2 && absolutePath[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(absolutePath[0]))) {
    out += '/';
    out += absolutePath.substr(0, 2);
    absolutePath.remove_prefix(2);
  }
  for (const char ch : absolutePath) {
    const auto c = static_cast<unsigned char>(ch);
    if (kWindowsPaths && c == '\\') {
      out += '/';
    } else if (IsUnreserved(c) || c == '/') {
      out += ch;
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

std::string HelpPagePath(std::string_view programPath, const std::function<bool(const std::string&)>& exists) {
  if (programPath.empty()) return page::kInstalledAbsolute;
  const std::filesystem::path folder = PathFromUtf8(programPath).parent_path();
  const std::string installed = Utf8Path((folder / page::kFromInstalledProgram).lexically_normal());
  if (exists(installed)) return installed;
  const std::string built = Utf8Path((folder / page::kFromBuiltProgram).lexically_normal());
  if (exists(built)) return built;
  return installed;
}

std::string LocalizedPage(const std::string& page, const std::function<bool(const std::string&)>& exists) {
  // TRANSLATORS: the file name of the help page in your language, installed beside help.html
  // (docs/help.<language>.html.in); leave it as it is while there is none.
  const std::filesystem::path name = PathFromUtf8(i18n::Translate(N_("help.html"))).filename();
  if (name.empty() || name == "help.html" || name == "." || name == "..") return page;
  const std::string local = Utf8Path(PathFromUtf8(page).parent_path() / name);
  return exists(local) ? local : page;
}

std::string AuthorPageUrl() {
  if (*page::kConfiguredUrl) return UrlSafe(page::kConfiguredUrl);
  const auto isFile = [](const std::string& candidate) {
    std::error_code error;
    return std::filesystem::is_regular_file(PathFromUtf8(candidate), error);
  };
  return FileUrl(LocalizedPage(HelpPagePath(platform::Current().ProgramPath(), isFile), isFile));
}

}  // namespace baudora
