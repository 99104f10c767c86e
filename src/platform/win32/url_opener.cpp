#include "platform/win32/url_opener.h"

#include <array>
#include <cctype>
#include <string_view>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDriveStart(std::string_view path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

std::string LocalPathFromFileUrl(const std::string& utf8) {
  if (!StartsWithIgnoringCase(utf8, "file://")) return {};
  std::string_view rest(utf8);
  rest.remove_prefix(7);
  if (StartsWithIgnoringCase(rest, "localhost/")) rest.remove_prefix(9);
  std::string decoded;
  decoded.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      decoded += rest[i];
    }
  }
  for (char c : decoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return {};
  }
  std::string path;
  if (decoded.size() >= 3 && decoded[0] == '/' && IsDriveStart(std::string_view(decoded).substr(1))) {
    path = decoded.substr(1);  // file:///C:/...
  } else if (IsDriveStart(decoded)) {
    path = decoded;  // file://C:/... and the escaped form
  } else if (!decoded.empty() && decoded[0] != '/' && decoded[0] != '\\') {
    path = "//" + decoded;  // file://host/share/...
  } else {
    return {};
  }
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool IsOpenableUrl(const std::string& utf8) {
  static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "file://"};
  bool known = false;
  for (std::string_view scheme : kSchemes) known = known || StartsWithIgnoringCase(utf8, scheme);
  if (!known) return false;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool OpenUrl(const std::string& utf8) {
  if (!IsOpenableUrl(utf8)) return false;
  const std::string local = LocalPathFromFileUrl(utf8);
  const std::wstring url = ToWide(local.empty() ? utf8 : local);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Values above 32 mean success.
  return result > 32;
}

}  // namespace platform::win32
