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

}  // namespace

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
  const std::wstring url = ToWide(utf8);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Values above 32 mean success.
  return result > 32;
}

}  // namespace platform::win32
