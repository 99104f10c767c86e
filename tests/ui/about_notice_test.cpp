// The About command as a notification-area icon with a balloon: what About sends, how each
// event of the icon is answered, and the close query that takes the icon away.
#include <string>
#include <vector>

#include "app/to_tray.h"
#include "main_window_fixture.h"
#include "vcl/forms/menu_popup.h"
#include "winapi/icons.h"

namespace baudora::uitest {
namespace {

using platform::BalloonIcon;
using platform::headless::TrayCall;

// The balloon's text as the desktop gets it, in UTF-8.
const std::string kAboutText =
    "• определение BAUD RATE, UBRR, Fosc\n"
    "• поддержка серий ATMega, ATtiny\n"
    "-----------------------------------------------------\n"
    "Разработчик:  проект Baudora";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

class AboutNoticeTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    TrayIconData = {};
    Desktop().Tray().ClearCalls();
  }

  const std::vector<TrayCall>& Calls() { return Desktop().Tray().Calls(); }
  bool IconShown() { return Desktop().Tray().IconExists(Window(), 1); }

  void ClickAboutPicture() { Click(*Form().hlp, {8, 8}); }
  void ChooseAboutFromTheMenu() {
    Click(*Form().image1, {150, 141}, MouseButton::Right);
    ASSERT_TRUE(Form().pm->IsOpen());
    vcl::TMenuPopup& menu = *Form().pm->Surface();
    const vcl::TRect row = menu.ItemRect(Form().N1);
    const vcl::TRect at = menu.ScreenRect();
    Desktop().Click({at.left + (row.left + row.right) / 2, at.top + (row.top + row.bottom) / 2});
    Pump();
  }
  // Gives the focus to the clock box, away from the result box.
  void FocusClock() {
    Click(*Form().fosc, {4, Form().fosc->Height() / 2});
    ASSERT_TRUE(Form().fosc->Focused());
  }
  void IconEvent(int code) {
    Desktop().PostTrayNotify(Window(), 1, code);
    Pump();
  }
};

// --- About ----------------------------------------------------------------------------------------

class AboutCommandTest : public AboutNoticeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AboutCommandTest, RemovesAnyIconThenAddsTheInformationIconWithTheAboutBalloon) {
  if (GetParam()) {
    ChooseAboutFromTheMenu();
  } else {
    ClickAboutPicture();
  }
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0].kind, TrayCall::Kind::Delete);
  EXPECT_FALSE(Calls()[0].result) << "there was no icon to remove";

  const TrayCall& add = Calls()[1];
  EXPECT_EQ(add.kind, TrayCall::Kind::Add);
  EXPECT_EQ(add.owner, Window());
  EXPECT_EQ(add.id, 1u);
  EXPECT_EQ(add.icon.argb, winapi::IconImageOf(winapi::LoadIconA(0, winapi::IDI_INFORMATION)).argb);
  EXPECT_NE(add.tip.find("BAUDORA"), std::string::npos) << add.tip;
  EXPECT_NE(add.tip.find("2026"), std::string::npos) << add.tip;
  EXPECT_TRUE(add.result);

  const TrayCall& balloon = Calls()[2];
  EXPECT_EQ(balloon.kind, TrayCall::Kind::Balloon);
  EXPECT_EQ(balloon.owner, Window());
  EXPECT_EQ(balloon.id, 1u);
  EXPECT_EQ(balloon.text, kAboutText);
  EXPECT_EQ(balloon.balloonIcon, BalloonIcon::Info);
  EXPECT_EQ(balloon.timeoutMilliseconds, 5000);
  EXPECT_NE(balloon.title.find("BAUDORA"), std::string::npos) << balloon.title;
  EXPECT_NE(balloon.title.find("2026"), std::string::npos) << balloon.title;
  EXPECT_EQ(balloon.title.find('\n'), std::string::npos) << "the title is one line";
  EXPECT_TRUE(balloon.result);
  EXPECT_TRUE(IconShown());

  // Whole in the record: the program's own characters, within each field's limit.
  const std::string text = TrayIconData.szInfo;
  EXPECT_EQ(text, Cp1251(kAboutText));
  EXPECT_LE(text.size(), 255u);
  EXPECT_EQ(text.substr(0, 2), "\x95 ");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 2), "\x95 ");
  EXPECT_EQ(lines[2], std::string(53, '-'));
  EXPECT_EQ(lines[3].rfind(Cp1251("Разработчик:  "), 0), 0u);
  EXPECT_LE(std::string(TrayIconData.szInfoTitle).size(), 63u);
  EXPECT_LE(std::string(TrayIconData.szTip).size(), 127u);
}

INSTANTIATE_TEST_SUITE_P(FromPictureAndMenu, AboutCommandTest, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "MenuItem" : "Picture"; });

TEST_F(AboutNoticeTest, AboutTwiceReplacesTheIconAndLeavesOne) {
  ClickAboutPicture();
  Desktop().Tray().ClearCalls();
  ClickAboutPicture();
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0].kind, TrayCall::Kind::Delete);
  EXPECT_TRUE(Calls()[0].result) << "the earlier icon is removed first";
  EXPECT_EQ(Calls()[1].kind, TrayCall::Kind::Add);
  EXPECT_TRUE(Calls()[1].result);
  EXPECT_EQ(Calls()[2].kind, TrayCall::Kind::Balloon);
  EXPECT_TRUE(Calls()[2].result);
  EXPECT_TRUE(IconShown());

  // One end of a balloon takes the one icon away.
  IconEvent(winapi::NIN_BALLOONTIMEOUT);
  EXPECT_FALSE(IconShown());
}

// --- Events of the icon ---------------------------------------------------------------------------

struct IconEventCase {
  const char* name;
  int code;
  bool ends;  // removes the icon and focuses the result box
};

class IconEventTest : public AboutNoticeTest, public ::testing::WithParamInterface<IconEventCase> {};

TEST_P(IconEventTest, OnlyTheBalloonsEndRemovesTheIconAndFocusesTheResult) {
  const IconEventCase& c = GetParam();
  ClickAboutPicture();
  FocusClock();
  Desktop().Tray().ClearCalls();

  IconEvent(c.code);
  if (c.ends) {
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, TrayCall::Kind::Delete);
    EXPECT_EQ(Calls()[0].owner, Window());
    EXPECT_EQ(Calls()[0].id, 1u);
    EXPECT_FALSE(IconShown());
    EXPECT_TRUE(Form().baud->Focused());
  } else {
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(IconShown());
    EXPECT_TRUE(Form().fosc->Focused()) << "the focus stays where it was";
  }
  EXPECT_EQ(App().ModalPopup(), nullptr) << "the icon has no menu";
  EXPECT_FALSE(App().Terminated());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, IconEventTest,
    ::testing::Values(IconEventCase{"BalloonHide", 0x403, true}, IconEventCase{"BalloonTimeout", 0x404, true},
                      IconEventCase{"BalloonUserClick", 0x405, true}, IconEventCase{"BalloonShow", 0x402, false},
                      IconEventCase{"MouseMove", 0x200, false}, IconEventCase{"LeftButtonDown", 0x201, false},
                      IconEventCase{"LeftButtonUp", 0x202, false}, IconEventCase{"LeftDoubleClick", 0x203, false},
                      IconEventCase{"RightButtonDown", 0x204, false}, IconEventCase{"RightButtonUp", 0x205, false},
                      IconEventCase{"ContextMenu", 0x7B, false}, IconEventCase{"Select", 0x400, false},
                      IconEventCase{"PopupOpen", 0x406, false}, IconEventCase{"Zero", 0, false},
                      IconEventCase{"Negative", -1, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AboutNoticeTest, TheBalloonsEndAfterTheIconIsGoneChangesNothing) {
  ClickAboutPicture();
  IconEvent(winapi::NIN_BALLOONTIMEOUT);
  FocusClock();
  Desktop().Tray().ClearCalls();
  // The icon and its message are gone: a late report of the same balloon is not delivered.
  IconEvent(winapi::NIN_BALLOONHIDE);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Form().fosc->Focused());
}

// --- Close ----------------------------------------------------------------------------------------

TEST_F(AboutNoticeTest, ClosingWhileTheBalloonShowsRemovesTheIconAndCloses) {
  ClickAboutPicture();
  ASSERT_TRUE(IconShown());
  Desktop().Tray().ClearCalls();
  Click(*Form().cls, {8, 8});
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().back().kind, TrayCall::Kind::Delete);
  EXPECT_TRUE(Calls().back().result);
  EXPECT_FALSE(IconShown());
  EXPECT_TRUE(App().Terminated());
  EXPECT_FALSE(WindowState().visible);
}

TEST_F(AboutNoticeTest, ClosingWithoutAnIconAsksForARemovalThatIsRefusedAndCloses) {
  Desktop().RequestClose(Window());
  Pump();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].kind, TrayCall::Kind::Delete);
  EXPECT_EQ(Calls()[0].owner, Window());
  EXPECT_FALSE(Calls()[0].result);
  EXPECT_TRUE(App().Terminated());
}

// --- Notices without a tray host ------------------------------------------------------------------

// GNOME as it ships: a notification server and no tray host. The icon is refused, the balloon
// shows all the same, and its end still removes the (absent) icon and focuses the result box.
TEST_F(AboutNoticeTest, WithoutATrayHostTheBalloonShowsAndItsEndFocusesTheResult) {
  Desktop().Tray().SetTrayHost(false);
  ClickAboutPicture();
  ClickAboutPicture();  // again while the first balloon shows: the second takes its place
  ASSERT_EQ(Calls().size(), 6u);
  for (std::size_t i : {0u, 3u}) {
    EXPECT_EQ(Calls()[i].kind, TrayCall::Kind::Delete);
    EXPECT_FALSE(Calls()[i].result);
    EXPECT_EQ(Calls()[i + 1].kind, TrayCall::Kind::Add);
    EXPECT_FALSE(Calls()[i + 1].result) << "no tray host: the icon is refused";
    EXPECT_EQ(Calls()[i + 2].kind, TrayCall::Kind::Balloon);
    EXPECT_EQ(Calls()[i + 2].text, kAboutText);
    EXPECT_TRUE(Calls()[i + 2].result);
  }
  EXPECT_FALSE(IconShown());

  FocusClock();
  Desktop().Tray().ClearCalls();
  IconEvent(winapi::NIN_BALLOONTIMEOUT);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].kind, TrayCall::Kind::Delete);
  EXPECT_FALSE(Calls()[0].result) << "the removal is refused, as the program allows";
  EXPECT_TRUE(Form().baud->Focused());
}

// --- No notification area -------------------------------------------------------------------------

TEST_F(AboutNoticeTest, WithoutANotificationAreaAboutIsRefusedSilentlyAndTheWindowGoesOn) {
  Desktop().Tray().SetAvailable(false);
  ClickAboutPicture();
  ASSERT_EQ(Calls().size(), 3u);
  for (const TrayCall& call : Calls()) EXPECT_FALSE(call.result);
  EXPECT_FALSE(IconShown());
  EXPECT_EQ(Desktop().BeepCount(), 0);
  EXPECT_TRUE(WindowState().visible);
  EXPECT_EQ(App().ModalPopup(), nullptr);

  // The window still takes input and still closes.
  FocusClock();
  PressKey(platform::kKeyUp);
  EXPECT_EQ(Form().fosc->Value(), 4000001);
  Click(*Form().cls, {8, 8});
  EXPECT_TRUE(App().Terminated());
}

}  // namespace
}  // namespace baudora::uitest
