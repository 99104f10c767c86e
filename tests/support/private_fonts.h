// fontconfig limited to a few font files while the object lives, as on a machine that has only
// those installed: FONTCONFIG_FILE names a configuration of our own whose one font folder holds
// links to the files. The system's rules (aliases, generic families) still apply. The font
// service loads fontconfig's configuration when it is made, so make it after this.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class PrivateFonts {
 public:
  // Links every file that exists; Linked() says how many did.
  explicit PrivateFonts(const std::vector<std::filesystem::path>& files) {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("baudora-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(FontFolder());
    for (const std::filesystem::path& file : files) {
      if (!std::filesystem::exists(file)) continue;
      std::filesystem::create_symlink(file, FontFolder() / file.filename());
      ++linked_;
    }
    std::ofstream(dir_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                       << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                                       << "<dir>" << FontFolder().string() << "</dir>\n"
                                       << "<cachedir>" << (dir_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    if (const char* old = std::getenv("FONTCONFIG_FILE")) oldConfig_ = old;
    ::setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
  }
  ~PrivateFonts() {
    if (oldConfig_)
      ::setenv("FONTCONFIG_FILE", oldConfig_->c_str(), 1);
    else
      ::unsetenv("FONTCONFIG_FILE");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  PrivateFonts(const PrivateFonts&) = delete;
  PrivateFonts& operator=(const PrivateFonts&) = delete;

  std::filesystem::path FontFolder() const { return dir_ / "fonts"; }
  int Linked() const { return linked_; }

 private:
  std::filesystem::path dir_;
  int linked_ = 0;
  std::optional<std::string> oldConfig_;
};

}  // namespace testsupport
