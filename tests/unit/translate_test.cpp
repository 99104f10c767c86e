// The compiled-catalog reader that stands in for gettext where there is none, the texts' one
// lookup, and the insertions into translated texts.
#include "runtime/translate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/author_page.h"
#include "app/program.h"
#include "runtime/mo_catalog.h"
#include "vcl/core/resources.h"

namespace {

using i18n::MoCatalog;

// A .mo file of `messages` (the first usually the header, msgid ""), in either byte order.
std::string MakeMo(const std::vector<std::pair<std::string, std::string>>& messages, bool bigEndian) {
  // The header comes first but names where the later parts start, so the offsets are worked out
  // and the tables and strings gathered before anything is written to out.
  std::string out;
  const auto word = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 24 - 8 * i : 8 * i;
      out += static_cast<char>((v >> shift) & 0xFF);
    }
  };
  const auto n = static_cast<std::uint32_t>(messages.size());
  // Seven header words take 28 bytes and a table entry takes 8. Four messages put the
  // translations' table at 28 + 32 = 60 and the strings at 92.
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  std::uint32_t data = translations + 8 * n;
  std::string strings;
  std::vector<std::uint32_t> table;
  // The first pass lays down the originals and the second the translations, both in message order,
  // so entry i of one table belongs to entry i of the other.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [id, text] : messages) {
      const std::string& s = pass == 0 ? id : text;
      // The length leaves out the closing NUL. The offset counts from the start of the file and
      // must be taken before the string is appended, or it would point past it.
      table.push_back(static_cast<std::uint32_t>(s.size()));
      table.push_back(data + static_cast<std::uint32_t>(strings.size()));
      strings += s;
      strings += '\0';
    }
  }
  // The magic number is written in the chosen byte order too, which is how a reader tells the two
  // kinds of file apart.
  word(0x950412DE);
  word(0);
  word(n);
  word(originals);
  word(translations);
  word(0);  // no hash table
  word(data);
  for (const std::uint32_t v : table) word(v);
  return out + strings;
}

const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Выход", "Exit"},
    {"Скорость, Бод", "Baud rate"},
    {"untranslated", ""},
};

TEST(MoCatalog, ReadsBothByteOrdersWithoutTheHeaderOrEmptyTranslations) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::optional<MoCatalog> catalog = MoCatalog::Parse(MakeMo(kMessages, bigEndian));
    ASSERT_TRUE(catalog.has_value());
    // Four messages go in; the header and the message with an empty translation are not counted.
    EXPECT_EQ(catalog->size(), 2u);
    EXPECT_STREQ(catalog->Find("Выход"), "Exit");
    EXPECT_STREQ(catalog->Find("Скорость, Бод"), "Baud rate");
    EXPECT_EQ(catalog->Find(""), nullptr);
    EXPECT_EQ(catalog->Find("untranslated"), nullptr);
    EXPECT_EQ(catalog->Find("Выхо"), nullptr);
  }
}

// The build's English catalog as msgfmt wrote it: in share/locale on Linux, inside the program
// on Windows.
std::string BuildsEnglishCatalog() {
#ifdef _WIN32
  const std::span<const std::uint8_t> bytes = vcl::FindResource("en.mo");
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
#else
  // A file that cannot be opened leaves the text empty, which Parse refuses, so the test stops at
  // its first assertion.
  std::ifstream in(i18n::DefaultLocaleDir() + "/en/LC_MESSAGES/baudora.mo", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
#endif
}

TEST(MoCatalog, ReadsTheBuildsEnglishCatalogAsMsgfmtWroteIt) {
  const std::optional<MoCatalog> catalog = MoCatalog::Parse(BuildsEnglishCatalog());
  ASSERT_TRUE(catalog.has_value());
  EXPECT_STREQ(catalog->Find("О программе"), "About");
  EXPECT_STREQ(catalog->Find("Частота кв. резонатора, Гц"), "Crystal frequency, Hz");
  EXPECT_STREQ(catalog->Find("Расчетная скорость, бит/c\r\n-----------------------------------\r\nОтклонение, %"),
               "Actual rate, bit/s\r\n-----------------------------------\r\nError, %");
}

TEST(MoCatalog, RejectsMalformedFilesAndReadsNothingPastTheirEnd) {
  const std::string good = MakeMo(kMessages, false);
  // Every cut of a good file: a table or a string runs past the end (or the header is short).
  for (std::size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    const std::optional<MoCatalog> cut = MoCatalog::Parse(std::string_view(good).substr(0, length));
    // The last string's NUL is not read: a cut of only that byte still reads every message.
    if (length + 1 < good.size()) {
      EXPECT_FALSE(cut.has_value());
    }
  }
  std::string badMagic = good;
  badMagic[0] = 'X';
  EXPECT_FALSE(MoCatalog::Parse(badMagic).has_value());
  std::string hugeCount = good;
  // Bytes 8 to 11 hold the message count, which becomes 4294967295. Eight times that does not fit
  // 32 bits, so a size check must not wrap around.
  hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xFF';
  EXPECT_FALSE(MoCatalog::Parse(hugeCount).has_value());
  std::string offsetOutside = good;
  // 28 is the start of the originals' table, 4 skips the length, and 3 picks the highest byte of
  // the little-endian offset.
  offsetOutside[28 + 4 + 3] = '\x7F';  // the first original's offset far past the end
  EXPECT_FALSE(MoCatalog::Parse(offsetOutside).has_value());
  std::string newMajorRevision = good;
  // The revision word starts at byte 4 and is little-endian here, so byte 6 is the low byte of its
  // upper half: the major revision becomes 2.
  newMajorRevision[6] = 2;
  EXPECT_FALSE(MoCatalog::Parse(newMajorRevision).has_value());
}

TEST(Translate, AHandedOverCatalogAnswersUntilAnEmptyOneTakesItBack) {
  // The catalog stays in use beyond this call, so it is taken back below; otherwise a later test
  // would get these answers.
  i18n::UseCatalog(MakeMo(kMessages, false));
  EXPECT_STREQ(i18n::Translate("Выход"), "Exit");
  EXPECT_STREQ(i18n::Translate("not in it"), "not in it");
  EXPECT_STREQ(i18n::Translate(""), "");
  EXPECT_EQ(i18n::TranslateAnsi("Скорость, Бод"), "Baud rate");
  i18n::UseCatalog("");
  EXPECT_STREQ(i18n::Translate("Выход"), "Выход");
  // The window's code page: the untranslated text in 1251.
  EXPECT_EQ(i18n::TranslateAnsi("Выход"), "\xC2\xFB\xF5\xEE\xE4");
}

TEST(Translate, TheProgramsEmbeddedCatalogsServeWhereThereIsNoGettext) {
#ifdef _WIN32
  ASSERT_TRUE(baudora::UseEmbeddedCatalog("en"));
  EXPECT_STREQ(i18n::Translate("Скорость, Бод"), "Baud rate");
#endif
  // No catalog for the language, or none asked for: the texts as written.
  EXPECT_FALSE(baudora::UseEmbeddedCatalog("xx"));
  // On Windows the English catalog was in use just before, so this also shows that a failed
  // request drops the old catalog.
  EXPECT_STREQ(i18n::Translate("Скорость, Бод"), "Скорость, Бод");
  EXPECT_FALSE(baudora::UseEmbeddedCatalog(""));
  EXPECT_STREQ(i18n::Translate("Скорость, Бод"), "Скорость, Бод");
}

TEST(Translate, TheHelpPageInTheUsersLanguageIsTheFileItsCatalogNamesBesideHelpHtml) {
  const std::string page = "/usr/share/baudora/help.html";
  const auto among = [](std::set<std::string> files) {
    // The set is captured by copy, because the parameter is gone by the time the returned
    // predicate is called.
    return [files](const std::string& path) { return files.contains(path); };
  };
  const std::set<std::string> both = {page, "/usr/share/baudora/help.en.html"};
  struct Case {
    const char* translation;  // of "help.html"; nullptr: no catalog
    std::set<std::string> files;
    std::string want;
  };
  // What follows the last slash of a translation is sought beside the page: ../../../etc/passwd
  // becomes passwd in /usr/share/baudora, although /etc/passwd is in that set too. An empty
  // remainder or ".." gives the original page.
  const std::vector<Case> cases = {
      {nullptr, both, page},
      {"help.en.html", both, "/usr/share/baudora/help.en.html"},
      {"help.en.html", {page}, page},  // not installed: the original page
      {"../../../etc/passwd", {page, "/etc/passwd", "/usr/share/baudora/passwd"}, "/usr/share/baudora/passwd"},
      {"sub/", both, page},
      {"..", both, page},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.translation ? c.translation : "no catalog");
    i18n::UseCatalog(
        c.translation ? MakeMo({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"help.html", c.translation}}, false)
                      : std::string());
    EXPECT_EQ(baudora::LocalizedPage(page, among(c.files)), c.want);
  }
  i18n::UseCatalog("");
}

TEST(Translate, FormatInsertsInOrderAndKeepsPercentSigns) {
  struct Case {
    const char* format;
    std::vector<std::string_view> args;
    const char* want;
  };
  // Inserted text is not scanned again, so 100%s comes out as it is. A %s without an argument
  // becomes nothing, and a surplus argument is dropped.
  const std::vector<Case> cases = {
      {"option %s needs a value", {"--rates"}, "option --rates needs a value"},
      {"%s and %s", {"a", "b"}, "a and b"},
      {"limit %s %% in normal speed", {"2.0"}, "limit 2.0 % in normal speed"},
      {"missing %s and %s", {"one"}, "missing one and "},
      {"unused args", {"x"}, "unused args"},
      {"a lone % and a trailing %", {}, "a lone % and a trailing %"},
      {"%s", {"100%s"}, "100%s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string got;
    // The length of a braced list is fixed in the source, so each argument count has its own call.
    // A case with three arguments would lose the third here.
    switch (c.args.size()) {
      case 0:
        got = i18n::Format(c.format, {});
        break;
      case 1:
        got = i18n::Format(c.format, {c.args[0]});
        break;
      default:
        got = i18n::Format(c.format, {c.args[0], c.args[1]});
        break;
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
