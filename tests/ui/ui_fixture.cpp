#include "ui_fixture.h"

#include "platform/backend.h"

namespace uitest {

platform::headless::HeadlessBackend& DesktopFixture::InstallHeadless(int screenWidth, int screenHeight) {
  desktop_ = &platform::headless::Install(screenWidth, screenHeight);
  return *desktop_;
}

vcl::TApplication& DesktopFixture::StartApplication() {
  application_ = std::make_unique<vcl::TApplication>(nullptr);
  return *application_;
}

void DesktopFixture::Uninstall() {
  application_.reset();
  if (!desktop_) return;
  desktop_ = nullptr;
  platform::Uninstall();
}

}  // namespace uitest
