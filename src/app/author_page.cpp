#include "app/author_page.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/page_location.h"
#include "platform/backend.h"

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
  std::string out = "file://";
  for (const char ch : absolutePath) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || c == '/') {
      out += ch;
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

std::string HelpPagePath(std::string_view programPath, const std::function<bool(const std::string&)>& exists) {
  if (programPath.empty()) return page::kInstalledAbsolute;
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
  const std::string installed = (folder / page::kFromInstalledProgram).lexically_normal().string();
  if (exists(installed)) return installed;
  const std::string built = (folder / page::kFromBuiltProgram).lexically_normal().string();
  if (exists(built)) return built;
  return installed;
}

std::string AuthorPageUrl() {
  if (*page::kConfiguredUrl) return UrlSafe(page::kConfiguredUrl);
  const std::string path = HelpPagePath(platform::Current().ProgramPath(), [](const std::string& candidate) {
    std::error_code error;
    return std::filesystem::is_regular_file(candidate, error);
  });
  return FileUrl(path);
}

}  // namespace baudora
