// A form receives the events of its notification-area icons as the message each icon was
// registered with, dispatched by number; and a form's handle exists before the form is shown.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plain_form_fixture.h"
#include "platform/headless/headless_backend.h"
#include "vcl/forms/application.h"
#include "vcl/forms/tray_messages.h"
#include "winapi/notify_icon.h"

namespace {

using namespace vcl;
using platform::headless::HeadlessBackend;

constexpr std::uint32_t kIconMessage = WM_USER + 7;

class TIconOwner : public TForm {
  VCL_CLASS_INFO
 public:
  explicit TIconOwner(TComponent* owner) : TForm(owner) {}
  void WMIcon(TMessage& msg) { received.push_back(msg); }
  void DefaultHandler(TMessage& msg) override {
    unhandled.push_back(msg);
    TForm::DefaultHandler(msg);
  }
  std::vector<TMessage> received;
  std::vector<TMessage> unhandled;
};

const TClassInfo& TIconOwner::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TIconOwner>("TIconOwner", &TForm::StaticClass()).Message(kIconMessage, &TIconOwner::WMIcon).Build();
  return info;
}

// The form stays hidden and keeps its default bounds.
class TrayMessageDispatch : public uitest::FormFixture<TIconOwner> {
 protected:
  TrayMessageDispatch() : FormFixture({.bounds = std::nullopt, .showHint = false, .shown = false}) {}

  winapi::BOOL AddIcon(winapi::UINT id, winapi::UINT message) {
    winapi::NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = form_->Handle();
    data.uID = id;
    data.uFlags = winapi::NIF_MESSAGE;
    data.uCallbackMessage = message;
    return winapi::Shell_NotifyIconA(winapi::NIM_ADD, &data);
  }
};

TEST_F(TrayMessageDispatch, HandleCreatesTheWindowOnceAndLeavesItHidden) {
  EXPECT_FALSE(form_->HasWindow());
  const platform::WindowId window = form_->Handle();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(form_->Handle(), window);
  ASSERT_NE(desktop_->Window(window), nullptr);
  EXPECT_FALSE(desktop_->Window(window)->visible);
  EXPECT_FALSE(form_->Visible());
  form_->Show();
  EXPECT_EQ(form_->WindowId(), window);
  EXPECT_TRUE(desktop_->Window(window)->visible);
}

TEST_F(TrayMessageDispatch, EachIconReportsAsItsOwnMessageWithItsIdAndTheEventCode) {
  ASSERT_EQ(AddIcon(1, kIconMessage), 1);
  ASSERT_EQ(AddIcon(2, kIconMessage + 1), 1);  // a message the form has no handler for
  const platform::WindowId window = form_->WindowId();
  desktop_->PostTrayNotify(window, 1, winapi::NIN_BALLOONTIMEOUT);
  desktop_->PostTrayNotify(window, 2, winapi::NIN_BALLOONUSERCLICK);
  desktop_->PostTrayNotify(window, 9, winapi::NIN_BALLOONHIDE);  // no such icon
  application_->ProcessMessages();

  ASSERT_EQ(form_->received.size(), 1u);
  EXPECT_EQ(form_->received[0].Msg, kIconMessage);
  EXPECT_EQ(form_->received[0].WParam, 1);
  EXPECT_EQ(form_->received[0].LParam, winapi::NIN_BALLOONTIMEOUT);
  ASSERT_EQ(form_->unhandled.size(), 1u) << "an unhandled message goes to the default handling";
  EXPECT_EQ(form_->unhandled[0].Msg, kIconMessage + 1);
  EXPECT_EQ(form_->unhandled[0].WParam, 2);
  EXPECT_EQ(form_->unhandled[0].LParam, winapi::NIN_BALLOONUSERCLICK);
}

TEST_F(TrayMessageDispatch, ADeletedIconOrAGoneWindowReportsNothing) {
  ASSERT_EQ(AddIcon(1, kIconMessage), 1);
  winapi::NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = form_->Handle();
  data.uID = 1;
  ASSERT_EQ(winapi::Shell_NotifyIconA(winapi::NIM_DELETE, &data), 1);
  desktop_->PostTrayNotify(form_->WindowId(), 1, winapi::NIN_BALLOONHIDE);
  application_->ProcessMessages();
  EXPECT_TRUE(form_->received.empty());

  // A later window may get the same id; it must not inherit the message of an icon it never had.
  ASSERT_EQ(AddIcon(1, kIconMessage), 1);
  const platform::WindowId window = form_->WindowId();
  delete form_;
  form_ = nullptr;
  EXPECT_EQ(TrayCallbackMessage(window, 1), 0u);
}

}  // namespace
