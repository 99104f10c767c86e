#include "app/author_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/page_location.h"
#include "platform/headless/headless_backend.h"

namespace {

TEST(AuthorPage, FileUrlsEncodeEverythingButPlainPathCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/share/baudora/help.html", "file:///usr/share/baudora/help.html"},
      {"/opt/my apps/Baudora~1.0_x-y/help.html", "file:///opt/my%20apps/Baudora~1.0_x-y/help.html"},
      // What would end the path or start a query or fragment, and the bytes of Cyrillic letters.
      {"/h/a#b?c%d&e;f'g\"h", "file:///h/a%23b%3Fc%25d%26e%3Bf%27g%22h"},
      {"/дом/п.html", "file:///%D0%B4%D0%BE%D0%BC/%D0%BF.html"},
      {"/x/\n\x1b", "file:///x/%0A%1B"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(baudora::FileUrl(path), url) << path;
  if (std::filesystem::path::preferred_separator == '\\') {
    EXPECT_EQ(baudora::FileUrl("C:\\Program Files\\Baudora\\help.html"),
              "file:///C:/Program%20Files/Baudora/help.html");
    EXPECT_EQ(baudora::FileUrl("d:/x/h.html"), "file:///d:/x/h.html");
  }
}

TEST(AuthorPage, ConfiguredAddressesStayOneAsciiArgument) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.org/baudora/?lang=ru#keys", "https://example.org/baudora/?lang=ru#keys"},
      {"https://example.org/already%20escaped", "https://example.org/already%20escaped"},
      {"https://example.org/a b\t\"<x>\"", "https://example.org/a%20b%09%22%3Cx%3E%22"},
      {"https://пример.рф/справка",
       "https://%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84/"
       "%D1%81%D0%BF%D1%80%D0%B0%D0%B2%D0%BA%D0%B0"},
  };
  for (const auto& [given, url] : cases) EXPECT_EQ(baudora::UrlSafe(given), url) << given;
}

TEST(AuthorPage, HelpPageIsFoundInstalledThenInTheBuildTree) {
  const std::string program = "/opt/baudora/bin/baudora";
  const std::filesystem::path folder = "/opt/baudora/bin";
  const std::string installed = (folder / baudora::page::kFromInstalledProgram).lexically_normal().generic_string();
  const std::string built = (folder / baudora::page::kFromBuiltProgram).lexically_normal().generic_string();
  ASSERT_NE(installed, built);
  // The installed page sits beside the prefix, under the data folder, with no ".." left.
  EXPECT_TRUE(installed.starts_with("/opt/baudora/")) << installed;
  EXPECT_TRUE(installed.ends_with("/baudora/help.html")) << installed;
  EXPECT_EQ(installed.find(".."), std::string::npos);

  const auto among = [](std::set<std::string> files) {
    return [files](const std::string& path) { return files.contains(path); };
  };
  EXPECT_EQ(baudora::HelpPagePath(program, among({installed, built})), installed);
  EXPECT_EQ(baudora::HelpPagePath(program, among({built})), built);
  EXPECT_EQ(baudora::HelpPagePath(program, among({})), installed);
  EXPECT_EQ(baudora::HelpPagePath("", among({installed, built})), baudora::page::kInstalledAbsolute);
}

TEST(AuthorPage, TheLinkOpensThePageBesideTheRunningProgram) {
  if (*baudora::page::kConfiguredUrl) GTEST_SKIP() << "this build links to " << baudora::page::kConfiguredUrl;
  // A folder named in Cyrillic, as a Russian user's home is: the backend gives paths in UTF-8.
  const std::string pid = std::to_string(::getpid());
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / (u8"baudora page страница " + std::u8string(pid.begin(), pid.end()));
  const std::filesystem::path program = root / "bin" / "baudora";
  const std::filesystem::path page = (program.parent_path() / baudora::page::kFromInstalledProgram).lexically_normal();
  std::filesystem::create_directories(page.parent_path());
  std::ofstream(page) << "<html></html>";

  const auto utf8 = [](const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  platform::headless::HeadlessBackend& backend = platform::headless::Install();
  backend.SetProgramPath(utf8(program));
  EXPECT_EQ(baudora::AuthorPageUrl(), baudora::FileUrl(utf8(page)));
  EXPECT_NE(baudora::AuthorPageUrl().find("/baudora%20page%20%D1%81%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0%20"),
            std::string::npos);
  platform::Uninstall();
  std::filesystem::remove_all(root);
}

}  // namespace
