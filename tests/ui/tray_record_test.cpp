// TrayIcon and TrayBalloon: what each writes into the one record, what it keeps, and which
// notification-area call it makes, for every kind and action and at the texts' limits.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/to_tray.h"
#include "main_window_fixture.h"
#include "winapi/icons.h"

namespace baudora::uitest {
namespace {

using platform::BalloonIcon;
using platform::headless::TrayCall;
using winapi::HICON;
using winapi::IDI_ERROR;
using winapi::IDI_INFORMATION;
using winapi::IDI_QUESTION;
using winapi::IDI_WARNING;
using winapi::LoadIconA;

// A text field of the record up to its NUL.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  // The length is bounded by the array, so a field filled to its last byte without a NUL is not
  // read past its end.
  return std::string(field, strnlen(field, N));
}

class TrayRecordTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The record is the program's for its whole run; each test starts it as the program does.
    TrayIconData = {};
    // Drops whatever calls were logged while the window was set up, so that each test counts its
    // own.
    Desktop().Tray().ClearCalls();
  }

  // This is the live log, not a copy: an element taken from it is good only until the next call is
  // logged or the log is cleared.
  const std::vector<TrayCall>& Calls() { return Desktop().Tray().Calls(); }

  // Every field TrayIcon writes, as it must be after a call with this tip.
  void ExpectIconFields(const std::string& tip) {
    // The size follows from the layout with four-byte handles: six leading fields take 24 bytes,
    // the tip 128, the two state fields 8, the balloon text 256, the timeout 4, the title 64 and
    // the flags 4, together 488.
    EXPECT_EQ(TrayIconData.cbSize, 488u);
    EXPECT_EQ(TrayIconData.hWnd, Window());
    EXPECT_EQ(TrayIconData.uID, 1u);
    // NIF_MESSAGE 1, NIF_ICON 2 and NIF_TIP 4 together.
    EXPECT_EQ(TrayIconData.uFlags, 7u);
    EXPECT_EQ(TrayIconData.uCallbackMessage, 0x04DEu);
    EXPECT_EQ(FieldText(TrayIconData.szTip), tip);
  }
};

// --- TrayIcon -------------------------------------------------------------------------------------

struct IconKindCase {
  int kind;
  std::optional<winapi::LPCSTR> systemIcon;  // none: the program's icon, which it does not have
  bool keeps;                                // the handle of the call before stays
};

// Kinds 0 to 5 write the handle, while any other tried here, up to both ends of the 16-bit range,
// leaves the previous one. Kinds 0 and 1 write zero when the program has no such icon, which
// differs from keeping.
TEST_F(TrayRecordTest, IconKindChoosesTheHandleOrKeepsTheLastOne) {
  const IconKindCase cases[] = {
      {0, std::nullopt, false},    {1, std::nullopt, false},     {2, IDI_ERROR, false},     {3, IDI_QUESTION, false},
      {4, IDI_WARNING, false},     {5, IDI_INFORMATION, false},  {6, std::nullopt, true},   {-1, std::nullopt, true},
      {32767, std::nullopt, true}, {-32768, std::nullopt, true}, {100, std::nullopt, true},
  };
  for (const IconKindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each kind follows a question icon and then a warning icon, so that a kept handle and a
    // written one tell apart.
    TrayIcon(3, 3, "");
    // Both preparing calls use action 3, which fills the record without calling the notification
    // area; that is why the log must still be empty after the loop.
    TrayIcon(4, 3, "");
    const HICON before = TrayIconData.hIcon;
    TrayIcon(static_cast<std::int16_t>(c.kind), 3, "tip");
    if (c.keeps) {
      EXPECT_EQ(TrayIconData.hIcon, before);
    } else if (c.systemIcon) {
      EXPECT_EQ(TrayIconData.hIcon, LoadIconA(0, *c.systemIcon));
      // Without this, two failed loads would compare equal as zero and pass.
      EXPECT_NE(TrayIconData.hIcon, 0u);
    } else {
      EXPECT_EQ(TrayIconData.hIcon, 0u) << "no icon \"pn\" or \"pw\" in the program";
    }
    ExpectIconFields("tip");
  }
  EXPECT_TRUE(Calls().empty());
}

struct ActionCase {
  int action;
  // Empty when the action fills the record and makes no call.
  std::optional<TrayCall::Kind> call;
};

TEST_F(TrayRecordTest, ActionAddsChangesRemovesOrOnlyFillsTheRecord) {
  const ActionCase cases[] = {{0, TrayCall::Kind::Add}, {1, TrayCall::Kind::Modify}, {2, TrayCall::Kind::Delete},
                              {3, std::nullopt},        {-1, std::nullopt},          {4, std::nullopt},
                              {32767, std::nullopt}};
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.action);
    // An icon to change or remove; none to add.
    TrayIcon(0, 2, "");
    // The delete above leaves no icon from the round before. Adding needs that empty state, while
    // the other actions get a fresh icon to work on.
    if (c.action != 0) TrayIcon(2, 0, "");
    Desktop().Tray().ClearCalls();
    // The new tip is nine bytes in the program's code page, so its NUL lands at index 9 and index
    // 20 lies beyond everything that is written.
    TrayIconData.szTip[20] = 'x';  // left from an earlier, longer tip

    TrayIcon(5, static_cast<std::int16_t>(c.action), Cp1251("Подсказка"));
    ExpectIconFields(Cp1251("Подсказка"));
    EXPECT_EQ(TrayIconData.szTip[20], 'x') << "only the tip and its NUL are written";
    if (!c.call) {
      EXPECT_TRUE(Calls().empty());
      continue;
    }
    ASSERT_EQ(Calls().size(), 1u);
    const TrayCall& call = Calls()[0];
    EXPECT_EQ(call.kind, *c.call);
    EXPECT_EQ(call.owner, Window());
    EXPECT_EQ(call.id, 1u);
    EXPECT_TRUE(call.result);
    // A removal needs only the owner and the id, so the picture and the tip are not compared for
    // it.
    if (call.kind != TrayCall::Kind::Delete) {
      // The record holds the tip in the program's code page, but the backend logs it as UTF-8, so
      // this comparison uses the plain literal.
      EXPECT_EQ(call.tip, "Подсказка");
      EXPECT_EQ(call.icon.argb, winapi::IconImageOf(LoadIconA(0, IDI_INFORMATION)).argb);
    }
    // After adding or changing the icon is there, after removing it is not. Actions that make no
    // call have left the loop body earlier.
    EXPECT_EQ(Desktop().Tray().IconExists(Window(), 1), call.kind != TrayCall::Kind::Delete);
  }
}

// --- TrayBalloon ----------------------------------------------------------------------------------

struct InfoKindCase {
  std::optional<int> before;  // the kind of an earlier balloon, if any
  int kind;
  // The numbering differs from the kind's: kind 2 is the error picture with flag 3, and kind 3 the
  // warning picture with flag 2.
  unsigned flags;
  BalloonIcon icon;
};

// An unknown kind leaves the flags alone. Kind 4 therefore shows an error picture after a balloon
// of kind 2, but no picture on a fresh record, whose flags are 0.
TEST_F(TrayRecordTest, InfoKindChoosesTheBalloonPictureOrKeepsTheLastOne) {
  const InfoKindCase cases[] = {
      {std::nullopt, 0, 0, BalloonIcon::None},
      {std::nullopt, 1, 1, BalloonIcon::Info},
      {std::nullopt, 2, 3, BalloonIcon::Error},
      {std::nullopt, 3, 2, BalloonIcon::Warning},
      {std::nullopt, 4, 0, BalloonIcon::None},
      {2, 4, 3, BalloonIcon::Error},
      {3, -1, 2, BalloonIcon::Warning},
      {1, 32767, 1, BalloonIcon::Info},
      {2, 0, 0, BalloonIcon::None},
  };
  for (const InfoKindCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " after " << c.before.value_or(-99));
    // The flags outlive a round, so the record is cleared to make the cases without an earlier
    // balloon start from 0.
    TrayIconData = {};
    TrayIcon(5, 0, "");
    if (c.before) TrayBalloon(static_cast<std::int16_t>(*c.before), "earlier", "");
    Desktop().Tray().ClearCalls();

    TrayBalloon(static_cast<std::int16_t>(c.kind), "text", "title");
    EXPECT_EQ(TrayIconData.dwInfoFlags, c.flags);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, TrayCall::Kind::Balloon);
    EXPECT_EQ(Calls()[0].balloonIcon, c.icon);
    // Removes the icon so that the next round can add it again.
    TrayIcon(0, 2, "");
  }
}

TEST_F(TrayRecordTest, BalloonWritesItsFieldsAndKeepsEveryFieldOfTheIcon) {
  TrayIcon(5, 0, "tip");
  // A copy by value, taken before the balloon changes the shared record.
  const winapi::NOTIFYICONDATAA icon = TrayIconData;
  TrayBalloon(1, Cp1251("• текст"), Cp1251("Заголовок"));

  EXPECT_EQ(TrayIconData.cbSize, 488u);
  // NIF_INFO alone replaces the 7 that the icon call left. The flags and the size are shared by
  // both functions; the icon's own fields stay as they were.
  EXPECT_EQ(TrayIconData.uFlags, 0x10u);
  EXPECT_EQ(FieldText(TrayIconData.szInfo), Cp1251("• текст"));
  EXPECT_EQ(FieldText(TrayIconData.szInfoTitle), Cp1251("Заголовок"));
  EXPECT_EQ(TrayIconData.uTimeout, 5000u);
  EXPECT_EQ(TrayIconData.hWnd, icon.hWnd);
  EXPECT_EQ(TrayIconData.uID, icon.uID);
  EXPECT_EQ(TrayIconData.uCallbackMessage, icon.uCallbackMessage);
  EXPECT_EQ(TrayIconData.hIcon, icon.hIcon);
  EXPECT_EQ(FieldText(TrayIconData.szTip), "tip");
  EXPECT_EQ(TrayIconData.dwState, 0u);
  EXPECT_EQ(TrayIconData.dwStateMask, 0u);

  // The first call is the one that added the icon, the second is the balloon.
  ASSERT_EQ(Calls().size(), 2u);
  const TrayCall& balloon = Calls()[1];
  EXPECT_EQ(balloon.kind, TrayCall::Kind::Balloon);
  EXPECT_EQ(balloon.owner, Window());
  EXPECT_EQ(balloon.id, 1u);
  EXPECT_EQ(balloon.text, "• текст");
  EXPECT_EQ(balloon.title, "Заголовок");
  EXPECT_EQ(balloon.timeoutMilliseconds, 5000);
  EXPECT_TRUE(balloon.result);

  // And the next icon call keeps what the balloon wrote.
  TrayIcon(6, 3, "other");
  // Kind 6 keeps the handle and action 3 makes no call, so the record shows what an icon call
  // leaves untouched.
  EXPECT_EQ(FieldText(TrayIconData.szInfo), Cp1251("• текст"));
  EXPECT_EQ(FieldText(TrayIconData.szInfoTitle), Cp1251("Заголовок"));
  EXPECT_EQ(TrayIconData.uTimeout, 5000u);
  EXPECT_EQ(TrayIconData.dwInfoFlags, 1u);
  EXPECT_EQ(TrayIconData.hIcon, icon.hIcon);
}

// The balloon never fills in the window or the id itself; it relies on an earlier icon call. On a
// cleared record it still makes its call, with zeros, and the refusal leaves the main window
// visible.
TEST_F(TrayRecordTest, BalloonBeforeAnyIconAddressesWindowZeroIconZeroAndIsRefused) {
  TrayBalloon(1, "text", "title");
  EXPECT_EQ(TrayIconData.hWnd, 0u);
  EXPECT_EQ(TrayIconData.uID, 0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].kind, TrayCall::Kind::Balloon);
  EXPECT_EQ(Calls()[0].owner, 0u);
  EXPECT_EQ(Calls()[0].id, 0u);
  EXPECT_FALSE(Calls()[0].result);
  EXPECT_TRUE(WindowState().visible);
}

// Filling the record is enough to give the balloon its address, but not to create an icon, so the
// call goes to the right target and is still refused.
TEST_F(TrayRecordTest, ActionThreeOnlyAimsTheNextBalloonAtTheWindowsIcon) {
  TrayIcon(5, 3, "tip");
  EXPECT_TRUE(Calls().empty());
  TrayBalloon(1, "text", "title");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].owner, Window());
  EXPECT_EQ(Calls()[0].id, 1u);
  EXPECT_FALSE(Calls()[0].result) << "there is no icon to show it on";
}

// --- Text limits ----------------------------------------------------------------------------------

enum class Field { Tip, Text, Title };

struct LimitCase {
  Field field;
  int length;
  // One less than the field's size, because the last byte holds the NUL: 127 of 128 for the tip,
  // 255 of 256 for the text and 63 of 64 for the title.
  int kept;
};

TEST_F(TrayRecordTest, TextsAreCutToTheirFieldsWithoutNotice) {
  const LimitCase cases[] = {{Field::Tip, 200, 127},  {Field::Tip, 128, 127},  {Field::Tip, 127, 127},
                             {Field::Tip, 0, 0},      {Field::Text, 300, 255}, {Field::Text, 256, 255},
                             {Field::Text, 255, 255}, {Field::Title, 100, 63}, {Field::Title, 64, 63},
                             {Field::Title, 63, 63},  {Field::Title, 1, 1}};
  // The tip cases change an existing icon and the balloons need one to be shown on.
  TrayIcon(5, 0, "");
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.field) << ": " << c.length);
    // Leaves the call of this case at index 0, where the branches look for it.
    Desktop().Tray().ClearCalls();
    // "я" is one byte in the program's code page and two in UTF-8: the cut counts characters.
    const std::string text(static_cast<std::size_t>(c.length), '\xFF');
    std::string sent;
    switch (c.field) {
      case Field::Tip:
        TrayIcon(5, 1, text);
        EXPECT_EQ(FieldText(TrayIconData.szTip).size(), static_cast<std::size_t>(c.kept));
        sent = Calls().at(0).tip;
        break;
      case Field::Text:
        TrayBalloon(1, text, "t");
        EXPECT_EQ(FieldText(TrayIconData.szInfo).size(), static_cast<std::size_t>(c.kept));
        sent = Calls().at(0).text;
        break;
      case Field::Title:
        TrayBalloon(1, "t", text);
        EXPECT_EQ(FieldText(TrayIconData.szInfoTitle).size(), static_cast<std::size_t>(c.kept));
        sent = Calls().at(0).title;
        break;
    }
    std::string expected;
    // Built in UTF-8 as the log holds it: 127 kept characters are 254 bytes here, so a cut made by
    // UTF-8 bytes would not match.
    for (int i = 0; i < c.kept; ++i) expected += "я";
    EXPECT_EQ(sent, expected);
  }
}

}  // namespace
}  // namespace baudora::uitest
