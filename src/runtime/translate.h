// The program's one way to a text in the user's language. Texts are written in the sources in
// their original language (UTF-8) and are the keys of the catalogs of the domain "baudora"
// (po/*.po); a text a catalog lacks, or any text under the C locale, is shown as written.
//
// On Linux the catalogs are glibc's gettext: the language follows LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG, and the compiled catalogs (.mo) are looked up under <locale dir>/<lang>/LC_MESSAGES.
// Where there is no gettext (MinGW) the program hands over one compiled catalog itself
// (UseCatalog), found by the user's interface language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/text_types.h"

// Marks a text for the catalogs where it is translated later (xgettext's keyword N_).
#define N_(text) text

namespace i18n {

inline constexpr const char* kDomain = "baudora";

// Reads the language from the environment (Linux: the messages and character-type categories;
// the others, numbers among them, stay the C locale's) and binds the domain to `localeDir`.
// Empty: the folder share/locale next to the program's folder, as installed
// (/usr/bin/../share/locale) and in the build tree. Called again, it follows a changed
// environment.
void Start(const std::string& localeDir = {});

// The folder Start binds when given none.
std::string DefaultLocaleDir();

// Uses the compiled catalog `mo` (a .mo file's bytes) instead of gettext's; empty bytes or a
// malformed file: no catalog, the texts as written. The bytes are copied.
void UseCatalog(std::string_view mo);

// The text in the user's language, UTF-8. "" stays "" (gettext would give the catalog's header).
// The pointer stays valid until the next UseCatalog.
const char* Translate(const char* msgid);

// `format` with each "%s" replaced by the next of `args` (a missing one: nothing) and "%%" by
// "%": a translated text with its insertions, checked by msgfmt as a C format.
std::string Format(std::string_view format, std::initializer_list<std::string_view> args);

// The same for the window: in the program's code page (Windows-1251).
vcl::AnsiString TranslateAnsi(const char* msgid);

}  // namespace i18n
