#include "runtime/translate.h"

#include <clocale>
#include <memory>
#include <optional>

#include "runtime/codepage.h"
#include "runtime/mo_catalog.h"

#ifndef _WIN32
#include <libintl.h>
#include <unistd.h>

#include <climits>
#endif

namespace i18n {
namespace {

// The catalog handed over by UseCatalog; while there is one, gettext is not asked.
std::unique_ptr<MoCatalog>& OwnCatalog() {
  static std::unique_ptr<MoCatalog> catalog;
  return catalog;
}

}  // namespace

std::string DefaultLocaleDir() {
#ifdef _WIN32
  return {};
#else
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string program(path, static_cast<std::size_t>(n));
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  return program.substr(0, slash) + "/../share/locale";
#endif
}

void Start(const std::string& localeDir) {
#ifndef _WIN32
  // Only the categories the programs read: messages for gettext, character types for text. Each
  // other one would be a locale file to open at every start, and numbers must keep the C locale's
  // '.' anyway (the program writes its own number texts).
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  const std::string dir = localeDir.empty() ? DefaultLocaleDir() : localeDir;
  if (!dir.empty()) bindtextdomain(kDomain, dir.c_str());
  // Translations arrive in UTF-8 whatever the locale's character set: the window converts them.
  bind_textdomain_codeset(kDomain, "UTF-8");
#else
  (void)localeDir;
#endif
}

void UseCatalog(std::string_view mo) {
  std::optional<MoCatalog> catalog = MoCatalog::Parse(mo);
  if (catalog && catalog->size() > 0) {
    OwnCatalog() = std::make_unique<MoCatalog>(std::move(*catalog));
  } else {
    OwnCatalog().reset();
  }
}

const char* Translate(const char* msgid) {
  if (!msgid || !*msgid) return "";
  if (const auto& own = OwnCatalog()) {
    const char* text = own->Find(msgid);
    return text ? text : msgid;
  }
#ifndef _WIN32
  return dgettext(kDomain, msgid);
#else
  return msgid;
#endif
}

std::string Format(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == '%')) {
      if (format[++i] == '%') {
        out += '%';
      } else if (next != args.end()) {
        out += *next++;
      }
      continue;
    }
    out += format[i];
  }
  return out;
}

vcl::AnsiString TranslateAnsi(const char* msgid) { return vcl::Utf8ToAnsi(Translate(msgid)); }

}  // namespace i18n
