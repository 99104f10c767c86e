// The simple controls and the pop-up menu on the headless backend, on a small borderless green
// form built in code: what their tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "plain_form_fixture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/controls/standard_classes.h"
#include "vcl/graphics/canvas.h"
#include "vcl/graphics/draw_text.h"
#include "vcl/layout/layout_parser.h"

namespace uitest {

inline platform::headless::Rgb RgbOfColor(vcl::TColor color) {
  const std::uint32_t v = vcl::ColorToRGB(color);
  return {vcl::RedOf(v), vcl::GreenOf(v), vcl::BlueOf(v)};
}

// Sets a property by its dotted layout name ("Pen.Color"), as the layout loader does.
inline bool SetByName(vcl::TPersistent& object, const std::string& path, const vcl::TLayoutValue& value) {
  vcl::TPersistent* target = &object;
  std::string rest = path;
  for (auto dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
    const vcl::TPropInfo* prop = target->ClassInfo().FindProperty(rest.substr(0, dot));
    if (!prop || !prop->object) return false;
    target = prop->object(*target);
    rest = rest.substr(dot + 1);
  }
  const vcl::TPropInfo* prop = target->ClassInfo().FindProperty(rest);
  return prop && prop->set && prop->set(*target, value);
}

inline int TextWidthIn(const vcl::TFont& font, const vcl::AnsiString& text, std::uint32_t flags = 0) {
  vcl::TCanvas canvas;
  canvas.Font().Assign(font);
  vcl::TRect r{0, 0, 0, 0};
  vcl::DrawTextAnsi(canvas, text, r, vcl::DT_CALCRECT | vcl::DT_SINGLELINE | flags);
  return r.Width();
}

// A borderless green form, shown by each test once its controls are on it.
class SimpleControls : public PlainFormFixture {
 protected:
  SimpleControls()
      : PlainFormFixture({.borderStyle = vcl::TFormBorderStyle::bsNone,
                          .bounds = vcl::Bounds(100, 80, 320, 240),
                          .color = vcl::clGreen,
                          .showHint = false,
                          .shown = false}) {}

  void SetUp() override {
    vcl::RegisterStandardClasses();
    PlainFormFixture::SetUp();
  }
  // Lets the double-click time pass, so that the next press is a single click.
  void Pause() { desktop_->Advance(platform::headless::HeadlessBackend::kDoubleClickMicroseconds + 1); }

  static vcl::TPoint ScreenOf(const vcl::TControl* control, int x, int y) { return control->ClientToScreen({x, y}); }
  void ClickAt(const vcl::TControl* control, int x, int y, platform::MouseButton button = platform::MouseButton::Left) {
    desktop_->Click(ScreenOf(control, x, y), button);
    Pump();
    Pause();
  }
  void PressKey(int key, const std::string& text = {}) {
    desktop_->KeyDown(key, text);
    desktop_->KeyUp(key);
    Pump();
  }

  // A pixel of the form's last picture, in the control's client coordinates.
  platform::headless::Rgb PixelOf(const vcl::TControl* control, int x, int y) const {
    const vcl::TPoint o = control->FormOrigin();
    auto pixel = desktop_->PixelAt(form_->WindowId(), {o.x + x, o.y + y});
    return pixel ? *pixel : platform::headless::Rgb{1, 2, 3};
  }

  void Screenshot(const std::string& name) {
    const std::string dir = BAUDORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(desktop_->WriteScreenPng(dir + "/" + name + ".png"));
  }

  template <class T>
  T* Add(vcl::TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(form_);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
  }
};

}  // namespace uitest
