// The locale variables set for one test and restored after it, with the translations following
// them (i18n::Start reads the environment again). Windows has no locale variables: there the
// program's embedded catalog for `language` serves, and none afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "runtime/translate.h"

namespace uitest {

#ifdef _WIN32
class ScopedLanguage {
 public:
  ScopedLanguage(const char* language, const char*, const char*, const char*) {
    baudora::UseEmbeddedCatalog(language ? language : "");
  }
  ~ScopedLanguage() { baudora::UseEmbeddedCatalog(""); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};
#else
class ScopedLanguage {
 public:
  // nullptr: the variable unset.
  ScopedLanguage(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* variable : kVariables) {
      const char* value = std::getenv(variable);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    Set("LANGUAGE", language);
    Set("LC_ALL", lcAll);
    Set("LC_MESSAGES", lcMessages);
    Set("LANG", lang);
    i18n::Start();
  }
  ~ScopedLanguage() {
    for (std::size_t i = 0; i < saved_.size(); ++i) Set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    i18n::Start();
  }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  static void Set(const char* variable, const char* value) {
    if (value) {
      setenv(variable, value, 1);
    } else {
      unsetenv(variable);
    }
  }
  std::vector<std::optional<std::string>> saved_;
};
#endif

}  // namespace uitest
