#include "ui_fixture.h"

#include <utility>

#include "platform/backend.h"
#include "recording_backend.h"

namespace uitest {

platform::headless::HeadlessBackend& DesktopFixture::InstallHeadless(int screenWidth, int screenHeight) {
  desktop_ = &platform::headless::Install(screenWidth, screenHeight);
  return *desktop_;
}

baudora::uitest::RecordingBackend& DesktopFixture::InstallRecording() {
  auto recorder =
      std::make_unique<baudora::uitest::RecordingBackend>(std::make_unique<platform::headless::HeadlessBackend>());
  recorder_ = recorder.get();
  desktop_ = &recorder->Headless();
  platform::Install(std::move(recorder));
  return *recorder_;
}

vcl::TApplication& DesktopFixture::StartApplication() {
  application_ = std::make_unique<vcl::TApplication>(nullptr);
  return *application_;
}

void DesktopFixture::Uninstall() {
  application_.reset();
  if (!desktop_) return;
  desktop_ = nullptr;
  recorder_ = nullptr;
  platform::Uninstall();
}

}  // namespace uitest
