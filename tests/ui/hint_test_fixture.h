// A main form with a THHint on it and a custom hint window driven by hand: the cursor is put
// where a test wants it and the window is activated directly, so that each test chooses the
// corner, the text and the settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hhint.h"
#include "app/hhint_window.h"
#include "plain_form_fixture.h"
#include "platform/headless/headless_backend.h"

namespace baudora::uitest {

class HintFixture : public ::uitest::FormFixture<vcl::TForm> {
 protected:
  // The hint component goes on once the form is shown.
  HintFixture()
      : FormFixture({.bounds = vcl::Bounds(100, 100, 300, 200), .showHint = false, .mainForm = true, .shown = false}) {}

  void SetUp() override { Start(1024, 768); }

  // A fresh desktop of that size with the application, its main form at (100, 100) 300 x 200
  // and the form's THHint.
  void Start(int screenWidth, int screenHeight) {
    Uninstall();
    InstallHeadless(screenWidth, screenHeight);
    StartApplication();
    MakeForm();
    form_->Show();
    hint_ = new THHint(form_);
    application_->ProcessMessages();
  }

  // The hint window, made on first use and owned by the application.
  THHintWindow& Window() {
    if (!window_) window_ = new THHintWindow(application_.get());
    return *window_;
  }

  // Hides the window, puts the cursor at `cursor` and activates `text` for `corner`, then paints.
  THHintWindow& Activate(const vcl::AnsiString& text, vcl::TPoint cursor, int corner) {
    THHintWindow& window = Window();
    window.ReleaseHandle();
    desktop_->MouseMove(cursor);
    hint_->FCorner = static_cast<std::uint8_t>(corner);
    window.ActivateHint({cursor.x, cursor.y, cursor.x, cursor.y + 20}, text);
    application_->ProcessMessages();
    return window;
  }

  // The window's presented picture.
  std::vector<std::vector<platform::headless::Rgb>> Picture(THHintWindow& window) {
    std::vector<std::vector<platform::headless::Rgb>> rows;
    for (int y = 0; y < window.Height(); ++y) {
      rows.emplace_back();
      for (int x = 0; x < window.Width(); ++x) {
        rows.back().push_back(desktop_->PixelAt(window.WindowId(), {x, y}).value_or(platform::headless::Rgb{1, 2, 3}));
      }
    }
    return rows;
  }

  THHint* hint_ = nullptr;
  THHintWindow* window_ = nullptr;
};

// The colour a TColor shows as.
inline platform::headless::Rgb RgbOf(vcl::TColor color) {
  const std::uint32_t v = vcl::ColorToRGB(color);
  return {vcl::RedOf(v), vcl::GreenOf(v), vcl::BlueOf(v)};
}

}  // namespace baudora::uitest
