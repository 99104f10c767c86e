// A shown, empty form on the headless backend, for tests of the library's own controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/forms/application.h"
#include "vcl/forms/form.h"

namespace uitest {

class PlainFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &platform::headless::Install();
    application_ = std::make_unique<vcl::TApplication>(nullptr);
    form_ = new vcl::TForm(application_.get());
    form_->SetBounds(100, 100, 240, 160);
    form_->SetShowHint(true);
    form_->Show();
    Pump();
  }

  void TearDown() override {
    application_.reset();
    platform::Uninstall();
  }

  // A control of type T on the form, at form coordinates.
  template <class T>
  T* Make(int left, int top, int width, int height) {
    auto* control = new T(form_);
    control->SetParent(form_);
    control->SetBounds(left, top, width, height);
    return control;
  }

  void Pump() { application_->ProcessMessages(); }

  platform::headless::HeadlessBackend* desktop_ = nullptr;
  std::unique_ptr<vcl::TApplication> application_;
  vcl::TForm* form_ = nullptr;
};

}  // namespace uitest
