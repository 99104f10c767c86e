// The main window in the user's language: the real program started under each locale setting, as
// glibc reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG, with the build tree's catalogs. Under
// English nothing the user reads or a screen reader speaks is Cyrillic; under Russian, C, or a
// locale that is not installed the window is the original one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/to_tray.h"
#include "main_window_fixture.h"
#include "runtime/codepage.h"
#include "scoped_language.h"
#include "vcl/forms/menu.h"

namespace baudora::uitest {
namespace {

using platform::headless::TrayCall;

// One row of settings for the four variables, where nullptr leaves a variable unset, and whether
// the window is then expected in English. The name becomes part of the test's name.
struct Locale {
  const char* name;
  const char* language;    // LANGUAGE; nullptr: unset
  const char* lcAll;       // LC_ALL
  const char* lcMessages;  // LC_MESSAGES
  const char* lang;        // LANG
  bool english;
};

const Locale kLocales[] = {
    // English
    {"LangEnglishUs", nullptr, nullptr, nullptr, "en_US.UTF-8", true},
    {"LanguageEnglishOverCUtf8", "en", "C.UTF-8", nullptr, nullptr, true},
    {"LcMessagesEnglishOverLangRussian", nullptr, nullptr, "en_US.UTF-8", "ru_RU.UTF-8", true},
    {"LanguageEnglishOverLangRussian", "en", nullptr, nullptr, "ru_RU.UTF-8", true},
    // The original texts
    {"LangRussian", nullptr, nullptr, nullptr, "ru_RU.UTF-8", false},
    {"LcAllRussianOverLangEnglish", nullptr, "ru_RU.UTF-8", nullptr, "en_US.UTF-8", false},
    {"LcAllC", nullptr, "C", nullptr, nullptr, false},
    // glibc ignores LANGUAGE under the C locale.
    {"LanguageEnglishUnderC", "en", "C", nullptr, nullptr, false},
    {"NothingSet", nullptr, nullptr, nullptr, nullptr, false},
    // Not installed: glibc falls back to the C locale.
    {"LangGermanNotInstalled", nullptr, nullptr, nullptr, "de_DE.UTF-8", false},
};

// Must equal the number of English rows at the head of kLocales, since EnglishWindow runs on just
// that many entries. A new English row goes in among them and raises this count.
constexpr int kEnglishLocales = 4;

// What the window shows (UTF-8) in each language.
struct Texts {
  const char* clockLabel;
  const char* modeCaption;
  const char* normalSpeed;
  const char* aboutItem;
  const char* checkBoxHint;
  const char* resultHint;
  const char* cutItem;
  const char* aboutTitle;
  const char* aboutTextFirstLine;
};

// The texts must match character for character, spaces around the mode caption included. The c
// after the slash in the result hint is a Latin letter, so retyping it in Cyrillic would break the
// comparison.
const Texts kRussian = {"Частота кв. резонатора, Гц",
                        " Режим UART ",
                        "асинхронный режим, единичная скорость",
                        "О программе",
                        "Конфигурационный бит",
                        "Расчетная скорость, бит/c\r\n-----------------------------------\r\nОтклонение, %",
                        "Вырезать",
                        "BAUDORA — калькулятор UART для AVR, 2026",
                        "• определение BAUD RATE, UBRR, Fosc"};
const Texts kEnglish = {"Crystal frequency, Hz",
                        " UART mode ",
                        "asynchronous, normal speed",
                        "About",
                        "Fuse bit: the clock divided by 8",
                        "Actual rate, bit/s\r\n-----------------------------------\r\nError, %",
                        "Cut",
                        "BAUDORA — UART calculator for AVR, 2026",
                        "• finds BAUD RATE, UBRR, Fosc"};

// Goes through the ANSI code page to single code points and looks for the Cyrillic block, U+0400
// to U+04FF. An empty text has none.
bool HasCyrillic(const std::string& utf8) {
  for (const char32_t c : vcl::AnsiToUtf32(vcl::Utf8ToAnsi(utf8))) {
    if (c >= 0x0400 && c <= 0x04FF) return true;
  }
  return false;
}
bool AnsiHasCyrillic(const vcl::AnsiString& ansi) { return HasCyrillic(vcl::AnsiToUtf8(ansi)); }

class WindowLanguage : public MainWindowFixture, public ::testing::WithParamInterface<Locale> {
 protected:
  void SetUp() override {
    const Locale& locale = GetParam();
    // The variables must be in place before the fixture starts the program, as the program picks
    // its language from them.
    language_.emplace(locale.language, locale.lcAll, locale.lcMessages, locale.lang);
    MainWindowFixture::SetUp();
  }

  void TearDown() override {
    // The reverse order of SetUp: the program is shut down while its language settings still hold,
    // and only then are they let go.
    MainWindowFixture::TearDown();
    language_.reset();
  }

  std::string Utf8(const vcl::AnsiString& ansi) { return vcl::AnsiToUtf8(ansi); }

  // The editing menu of the rate box, opened by a right click into its text.
  vcl::TPopupMenu* OpenEditMenu() {
    // The right click makes the box create its menu as a component of its own, which is why the
    // search goes through the components of baud1. The popup stays open, so the caller has to
    // close it with CloseOpenPopup.
    Click(*Form().baud1, {10, 10}, MouseButton::Right);
    for (int i = 0; i < Form().baud1->ComponentCount(); ++i) {
      if (auto* menu = dynamic_cast<vcl::TPopupMenu*>(Form().baud1->Components(i))) return menu;
    }
    return nullptr;
  }

  // Every object of the accessible tree, depth first.
  void CollectAccessible(platform::AccessibleId id, std::vector<platform::AccessibleInfo>& out) {
    std::optional<platform::AccessibleInfo> info = Desktop().Accessibility().Tree()->Describe(id);
    // ASSERT leaves only the current call, so a missing object is reported while the walk goes on
    // with its siblings. It also needs a function returning void, hence the output parameter.
    ASSERT_TRUE(info.has_value());
    out.push_back(*info);
    for (platform::AccessibleId child : info->children) CollectAccessible(child, out);
  }

 private:
  // Held in an optional because it has to be made in SetUp, once the parameter is known, and ended
  // in TearDown after the window.
  std::optional<::uitest::ScopedLanguage> language_;
};

TEST_P(WindowLanguage, TheWindowTheMenusAndTheNoticeSpeakTheLocalesLanguage) {
  // English and Russian are the only outcomes: a locale that is not installed, such as the German
  // row, expects the Russian texts.
  const Texts& want = GetParam().english ? kEnglish : kRussian;
  TForm1& form = Form();
  EXPECT_EQ(Utf8(form.Label2->Caption()), want.clockLabel);
  EXPECT_EQ(Utf8(form.mode->Caption()), want.modeCaption);
  EXPECT_EQ(Utf8(form.mode->Items()->Strings(0)), want.normalSpeed);
  EXPECT_EQ(Utf8(form.N1->Caption()), want.aboutItem);
  EXPECT_EQ(Utf8(form.ckdiv->Hint()), want.checkBoxHint);
  EXPECT_EQ(Utf8(form.baud->Hint()), want.resultHint);
  // Data stays as written in every language.
  EXPECT_EQ(form.baud1->Text(), "19200");
  EXPECT_EQ(Utf8(form.ckdiv->Caption()), "CKDIV8");

  vcl::TPopupMenu* editMenu = OpenEditMenu();
  ASSERT_NE(editMenu, nullptr);
  // Entries count from zero and separators are entries too, so index 2 has to change with the
  // menu's order.
  EXPECT_EQ(Utf8(editMenu->Items()->Items(2)->Caption()), want.cutItem);
  CloseOpenPopup();

  // Startup may already have used the tray, so its data and the recorded calls are cleared. The
  // three calls counted below then come from the click alone.
  TrayIconData = {};
  Desktop().Tray().ClearCalls();
  Click(*form.hlp, {8, 8});
  const std::vector<TrayCall>& calls = Desktop().Tray().Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].title, want.aboutTitle);
  // Only the first line is compared. For a text without a line break, find gives npos and substr
  // returns the whole text.
  EXPECT_EQ(calls[2].text.substr(0, calls[2].text.find('\n')), want.aboutTextFirstLine);
}

// A suite of its own, so that its test can be instantiated with the English rows alone; under the
// other rows Cyrillic is what the window should show.
class EnglishWindow : public WindowLanguage {};

TEST_P(EnglishWindow, NoTextOfTheWindowIsCyrillic) {
  TForm1& form = Form();
  for (int i = 0; i < form.ComponentCount(); ++i) {
    vcl::TComponent* component = form.Components(i);
    SCOPED_TRACE(component->Name());
    // Components of the form are controls, menu items or neither. The two casts pick out the texts
    // of the first two, and the form's popup menu itself falls through.
    if (auto* control = dynamic_cast<vcl::TControl*>(component)) {
      EXPECT_FALSE(AnsiHasCyrillic(control->Caption())) << Utf8(control->Caption());
      EXPECT_FALSE(AnsiHasCyrillic(control->Hint())) << Utf8(control->Hint());
    }
    if (auto* item = dynamic_cast<vcl::TMenuItem*>(component)) {
      EXPECT_FALSE(AnsiHasCyrillic(item->Caption())) << Utf8(item->Caption());
    }
  }
  for (int i = 0; i < form.mode->Items()->Count(); ++i) {
    EXPECT_FALSE(AnsiHasCyrillic(form.mode->Items()->Strings(i)));
  }
  // The editing menu belongs to the rate box and not to the form, so the loop over the form's
  // components does not reach its items.
  vcl::TPopupMenu* editMenu = OpenEditMenu();
  ASSERT_NE(editMenu, nullptr);
  for (int i = 0; i < editMenu->Items()->Count(); ++i) {
    EXPECT_FALSE(AnsiHasCyrillic(editMenu->Items()->Items(i)->Caption()));
  }
  CloseOpenPopup();

  std::vector<platform::AccessibleInfo> objects;
  CollectAccessible(Desktop().Accessibility().Tree()->Root(), objects);
  // An almost empty tree would make the loop below pass without proving anything, so a minimum
  // number of objects is required first.
  ASSERT_GT(objects.size(), 10u);
  for (const platform::AccessibleInfo& info : objects) {
    EXPECT_FALSE(HasCyrillic(info.name)) << info.name;
    EXPECT_FALSE(HasCyrillic(info.description)) << info.description;
  }

  TrayIconData = {};
  Desktop().Tray().ClearCalls();
  Click(*form.hlp, {8, 8});
  for (const TrayCall& call : Desktop().Tray().Calls()) {
    EXPECT_FALSE(HasCyrillic(call.title)) << call.title;
    EXPECT_FALSE(HasCyrillic(call.text)) << call.text;
    EXPECT_FALSE(HasCyrillic(call.tip)) << call.tip;
  }
}

// GoogleTest builds the test name from this, so the names in the table must be unique and made of
// letters and digits.
std::string CaseName(const ::testing::TestParamInfo<Locale>& p) { return p.param.name; }

INSTANTIATE_TEST_SUITE_P(Locales, WindowLanguage, ::testing::ValuesIn(kLocales), CaseName);
// The English ones: the first entries of the table.
INSTANTIATE_TEST_SUITE_P(Locales, EnglishWindow, ::testing::ValuesIn(kLocales, kLocales + kEnglishLocales), CaseName);

}  // namespace
}  // namespace baudora::uitest
