// Shell_NotifyIconA over the headless backend: which notification-area calls a record turns into,
// the texts converted from Windows-1251 to UTF-8, and the callback message taken for the icon.
#include "winapi/notify_icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless/headless_backend.h"
#include "vcl/forms/tray_messages.h"
#include "winapi/icons.h"

namespace {

using namespace winapi;
using platform::BalloonIcon;
using platform::headless::HeadlessBackend;
using platform::headless::TrayCall;

// Gives each test its own headless backend with one window. The tests send records to
// Shell_NotifyIconA and look at two results: the calls the backend's tray has recorded, and the
// callback message that TrayCallbackMessage holds for a window and icon id.
class NotifyIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &platform::headless::Install();
    window_ = backend_->CreateWindow(platform::WindowKind::Main);
  }
  void TearDown() override { platform::Uninstall(); }

  // A record for icon 3 of the window with the given flags, an information icon, a tip and a
  // balloon; the texts are Windows-1251.
  NOTIFYICONDATAA Record(UINT flags) const {
    // Zeroed first, so the fields not set here are 0. The record carries every text and the icon
    // whatever the flags say, which lets a test see that only flagged fields are used.
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = 3;
    data.uFlags = flags;
    data.uCallbackMessage = 0x0555;
    data.hIcon = LoadIconA(0, IDI_INFORMATION);
    std::strcpy(data.szTip, "\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет"
    // Byte 0x95 is the bullet of Windows-1251; after conversion it is expected as the UTF-8
    // character •.
    std::strcpy(data.szInfo, "\x95 one\n\x95 two");
    std::strcpy(data.szInfoTitle, "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA");  // "Заголовок"
    data.uTimeout = 5000;
    data.dwInfoFlags = NIIF_INFO;
    return data;
  }

  // Needs a recorded call since the start or the last ClearCalls, because back() on an empty
  // container is undefined.
  const TrayCall& LastCall() const { return backend_->Tray().Calls().back(); }

  HeadlessBackend* backend_ = nullptr;
  platform::WindowId window_ = 0;
};

TEST_F(NotifyIconTest, AddSendsThePictureAndTheTipInUtf8AndTakesTheCallbackMessage) {
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  ASSERT_EQ(backend_->Tray().Calls().size(), 1u);
  const TrayCall& add = LastCall();
  EXPECT_EQ(add.kind, TrayCall::Kind::Add);
  EXPECT_EQ(add.owner, window_);
  EXPECT_EQ(add.id, 3u);
  EXPECT_EQ(add.tip, "Привет");
  EXPECT_EQ(add.icon.argb, IconImageOf(data.hIcon).argb);
  // Two empty pictures would also compare equal above, so the pixels must be shown to exist.
  EXPECT_FALSE(add.icon.argb.empty());
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0x0555u);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 4), 0u);

  // The same icon again is refused, and a refused add takes no message.
  data.uCallbackMessage = 0x0666;
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 0);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0x0555u);
}

TEST_F(NotifyIconTest, AddWithoutIconOrTipFlagsSendsNeitherAndWithoutMessageFlagTakesNoMessage) {
  // The record still holds a tip, an icon and message 0x0555; with no flag set, none may get
  // through.
  NOTIFYICONDATAA data = Record(0);
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  EXPECT_TRUE(LastCall().icon.argb.empty());
  EXPECT_EQ(LastCall().tip, "");
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0u);
}

TEST_F(NotifyIconTest, AddWithInfoShowsTheBalloonOnTheNewIcon) {
  NOTIFYICONDATAA data = Record(NIF_ICON | NIF_INFO);
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  // One request becomes two calls, the add and then the balloon.
  ASSERT_EQ(backend_->Tray().Calls().size(), 2u);
  EXPECT_EQ(backend_->Tray().Calls()[0].kind, TrayCall::Kind::Add);
  EXPECT_EQ(LastCall().kind, TrayCall::Kind::Balloon);
  EXPECT_TRUE(LastCall().result);
}

TEST_F(NotifyIconTest, BalloonCarriesTitleTextTimeoutAndThePictureOfTheInfoFlags) {
  NOTIFYICONDATAA data = Record(NIF_ICON);
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  // The last three rows show that an unlisted value such as 4 gives no picture, and that the bits
  // 0x10 and 0x20 do not disturb the picture chosen by the lower ones.
  const struct {
    DWORD flags;
    BalloonIcon icon;
  } cases[] = {
      {NIIF_NONE, BalloonIcon::None},         {NIIF_INFO, BalloonIcon::Info}, {NIIF_WARNING, BalloonIcon::Warning},
      {NIIF_ERROR, BalloonIcon::Error},       {4, BalloonIcon::None},         {0x10 | NIIF_INFO, BalloonIcon::Info},
      {0x20 | NIIF_ERROR, BalloonIcon::Error}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = c.flags;
    // The timeout differs in each row, for example 7000 + 2 = 7002 for a warning, so a value left
    // over from an earlier row would be noticed.
    data.uTimeout = 7000 + c.flags;
    // Clearing lets the size check count the calls of this row alone.
    backend_->Tray().ClearCalls();
    EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
    ASSERT_EQ(backend_->Tray().Calls().size(), 1u) << "a balloon alone changes neither picture nor tip";
    EXPECT_EQ(LastCall().kind, TrayCall::Kind::Balloon);
    EXPECT_EQ(LastCall().owner, window_);
    EXPECT_EQ(LastCall().id, 3u);
    EXPECT_EQ(LastCall().title, "Заголовок");
    EXPECT_EQ(LastCall().text, "• one\n• two");
    EXPECT_EQ(LastCall().balloonIcon, c.icon);
    EXPECT_EQ(LastCall().timeoutMilliseconds, static_cast<int>(7000 + c.flags));
  }
}

TEST_F(NotifyIconTest, ChangingThePictureOrTheTipAloneKeepsTheOther) {
  NOTIFYICONDATAA data = Record(NIF_ICON | NIF_TIP);
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);

  // The icon in the record changes as well, but without NIF_ICON it must be passed over: the
  // Modify call carries the new tip with the information picture sent before.
  data.uFlags = NIF_TIP;
  data.hIcon = LoadIconA(0, IDI_ERROR);
  std::strcpy(data.szTip, "new tip");
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
  EXPECT_EQ(LastCall().kind, TrayCall::Kind::Modify);
  EXPECT_EQ(LastCall().tip, "new tip");
  EXPECT_EQ(LastCall().icon.argb, IconImageOf(LoadIconA(0, IDI_INFORMATION)).argb);

  // The reverse: the picture flag alone takes the error icon, while the tip stays the last one
  // accepted, not the text now in the record.
  data.uFlags = NIF_ICON;
  std::strcpy(data.szTip, "ignored");
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
  EXPECT_EQ(LastCall().tip, "new tip");
  EXPECT_EQ(LastCall().icon.argb, IconImageOf(LoadIconA(0, IDI_ERROR)).argb);

  // A request for the message alone also succeeds, and sets one for an icon that was added without
  // it.
  data.uFlags = NIF_MESSAGE;
  data.uCallbackMessage = 0x0777;
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0x0777u);
}

TEST_F(NotifyIconTest, DeleteRemovesTheIconAndItsMessageAndAMissingIconIsRefused) {
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &data), 1);
  EXPECT_FALSE(backend_->Tray().IconExists(window_, 3));
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0u);

  // The same record once more: its flags still include NIF_MESSAGE, yet the refused change must
  // not bring 0x0555 back.
  EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &data), 0);
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 0) << "change of an icon that is not there";
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0u) << "a refused change takes no message";
  data.uFlags = NIF_INFO;
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 0) << "balloon on an icon that is not there";
}

// The record of an icon goes with its window: a window of a later backend that gets the same id
// (the first window of each backend has id 1) must not report as that icon's message.
TEST_F(NotifyIconTest, AnIconsMessageIsNotInheritedByTheNextWindowWithItsId) {
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  platform::Uninstall();
  // The member is replaced so that LastCall reads the calls of the new backend.
  backend_ = &platform::headless::Install();
  // The ids must match, or the check below would pass simply because the window is a different
  // one.
  ASSERT_EQ(backend_->CreateWindow(platform::WindowKind::Main), window_);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0u);

  // uCallbackMessage still holds 0x0555, but only the flag makes it count.
  data.uFlags = NIF_ICON;
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0u) << "an icon added without a message reports nothing";
  data.uFlags = NIF_TIP;
  std::strcpy(data.szTip, "new tip");
  ASSERT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
  EXPECT_EQ(LastCall().icon.argb, IconImageOf(data.hIcon).argb) << "the picture is the new icon's";
}

// A desktop whose notices are a service of their own, without a tray host: the icon is refused,
// yet its balloon shows and ends through the message the refused add asked for.
TEST_F(NotifyIconTest, WithoutATrayHostTheBalloonOfTheRefusedIconShowsAndReportsWithItsMessage) {
  backend_->Tray().SetTrayHost(false);
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 0);
  // Only NIF_INFO is set, so the message checked below can come only from the refused add.
  data.uFlags = NIF_INFO;
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
  EXPECT_EQ(LastCall().kind, TrayCall::Kind::Balloon);
  EXPECT_EQ(LastCall().text, "• one\n• two");
  EXPECT_TRUE(LastCall().result);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0x0555u);

  data.uFlags = NIF_TIP;
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 0) << "there is no icon to change";
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0x0555u) << "the balloon still reports";

  // The removal that the balloon's end asks for is refused, and ends the record.
  EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &data), 0);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0u);

  // An add with a balloon shows the balloon too.
  data.uFlags = NIF_MESSAGE | NIF_INFO;
  backend_->Tray().ClearCalls();
  // The return value speaks for the icon, so it is 0 even though the balloon appears. The refused
  // add is recorded too, hence two calls.
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 0);
  ASSERT_EQ(backend_->Tray().Calls().size(), 2u);
  EXPECT_EQ(LastCall().kind, TrayCall::Kind::Balloon);
  EXPECT_TRUE(LastCall().result);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0x0555u);
}

TEST_F(NotifyIconTest, WithoutANotificationAreaEveryRequestIsRefused) {
  // Unlike a missing tray host, this refuses the balloon too, and no message is left behind.
  backend_->Tray().SetAvailable(false);
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO);
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 0);
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 0);
  EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &data), 0);
  EXPECT_EQ(vcl::TrayCallbackMessage(window_, 3), 0u);
}

TEST_F(NotifyIconTest, BadRequestsAreRefusedWithoutAsking) {
  NOTIFYICONDATAA data = Record(NIF_ICON);
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, nullptr), 0);
  data.cbSize = 88;  // the record of the first shell, without balloons
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 0);
  // The size is put right again so that only the unknown request 7 can cause the refusal.
  data.cbSize = sizeof data;
  EXPECT_EQ(Shell_NotifyIconA(7, &data), 0);
  EXPECT_TRUE(backend_->Tray().Calls().empty());
}

TEST_F(NotifyIconTest, TextsThatFillTheirFieldsWithoutANulEndAtTheField) {
  NOTIFYICONDATAA data = Record(NIF_TIP | NIF_INFO);
  // Each field is filled to its last byte, so a reader looking for a NUL would run on into the
  // members that follow. The results must stop at the field sizes, 128, 256 and 64; ASCII letters
  // keep one byte each in UTF-8.
  std::memset(data.szTip, 'a', sizeof data.szTip);
  std::memset(data.szInfo, 'b', sizeof data.szInfo);
  std::memset(data.szInfoTitle, 'c', sizeof data.szInfoTitle);
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  EXPECT_EQ(backend_->Tray().Calls()[0].tip, std::string(128, 'a'));
  EXPECT_EQ(LastCall().text, std::string(256, 'b'));
  EXPECT_EQ(LastCall().title, std::string(64, 'c'));
}

}  // namespace
