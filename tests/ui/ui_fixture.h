// The root of the UI tests' fixtures: the one place where a test gets its backend and its
// application, and gives them back in the order they need. The form fixtures
// (plain_form_fixture.h, hint_test_fixture.h) and the main window's (main_window_fixture.h)
// build on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/headless_backend.h"
#include "vcl/forms/application.h"

namespace uitest {

// A fresh headless backend for each test, and the application when the test asks for one.
class DesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override { InstallHeadless(); }
  void TearDown() override { Uninstall(); }

  // The plain headless backend with a screen of that size.
  platform::headless::HeadlessBackend& InstallHeadless(int screenWidth = 1024, int screenHeight = 768);
  // An application of the library's own, owned by the fixture.
  vcl::TApplication& StartApplication();
  // The application goes first: its windows and controls still talk to the backend as they go.
  void Uninstall();

  // Handles everything queued, then paints.
  void Pump() { application_->ProcessMessages(); }

  platform::headless::HeadlessBackend* desktop_ = nullptr;
  std::unique_ptr<vcl::TApplication> application_;
};

// The headless backend and an application with no form.
class ApplicationFixture : public DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    StartApplication();
  }
};

}  // namespace uitest
