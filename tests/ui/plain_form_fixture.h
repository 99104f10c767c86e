// A form built in code on the headless backend, for tests of the library's own controls. The
// settings say how the form starts; a fixture that needs controls on it before it is shown puts
// them there in AddControls.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "ui_fixture.h"
#include "vcl/forms/application.h"
#include "vcl/forms/form.h"

namespace uitest {

// Applied in this order, each only when given.
struct FormSettings {
  std::optional<vcl::TFormBorderStyle> borderStyle;
  std::optional<vcl::TRect> bounds = vcl::Bounds(100, 100, 240, 160);
  std::optional<vcl::TColor> color;
  bool showHint = true;
  // Made with CreateForm, as the program makes its forms, so that it is the application's main form.
  bool mainForm = false;
  bool shown = true;
};

template <class Form>
class FormFixture : public ApplicationFixture {
 protected:
  explicit FormFixture(FormSettings settings = {}) : settings_(settings) {}

  void SetUp() override {
    ApplicationFixture::SetUp();
    MakeForm();
  }

  // The form by the settings, owned by the application; shown and painted when the settings say so.
  void MakeForm() {
    if (settings_.mainForm) {
      application_->CreateForm(form_);
    } else {
      form_ = new Form(application_.get());
    }
    if (settings_.borderStyle) form_->SetBorderStyle(*settings_.borderStyle);
    if (const auto& b = settings_.bounds) form_->SetBounds(b->left, b->top, b->Width(), b->Height());
    if (settings_.color) form_->SetColor(*settings_.color);
    if (settings_.showHint) form_->SetShowHint(true);
    AddControls();
    if (settings_.shown) ShowForm();
  }

  // Runs before the form is shown.
  virtual void AddControls() {}

  void ShowForm() {
    form_->Show();
    Pump();
  }

  // A control of type T on the form, at form coordinates.
  template <class T>
  T* Make(int left, int top, int width, int height) {
    auto* control = new T(form_);
    control->SetParent(form_);
    control->SetBounds(left, top, width, height);
    return control;
  }

  FormSettings settings_;
  Form* form_ = nullptr;
};

// A shown, empty form of 240 x 160 at (100, 100) that shows hints.
using PlainFormFixture = FormFixture<vcl::TForm>;

}  // namespace uitest
