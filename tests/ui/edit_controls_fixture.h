// The text boxes on the headless backend: a small form built in code with two edits, a
// borderless result edit, a spin edit and a combo box with the program's rate presets, driven
// by injected keys and pointer events. What their tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "plain_form_fixture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "runtime/codepage.h"
#include "vcl/controls/combo_box.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/spin_edit.h"
#include "vcl/forms/menu.h"

namespace uitest {

inline const std::vector<vcl::AnsiString> kPresets = {"600",   "1200",   "2400",   "4800",   "9600",   "19200", "38400",
                                                      "57600", "115200", "230400", "256000", "460800", "921600"};

// What one box's OnChange saw: the text at each call.
struct ChangeLog {
  std::vector<vcl::AnsiString> texts;
  int Count() const { return static_cast<int>(texts.size()); }
};

class EditControls : public PlainFormFixture {
 protected:
  EditControls()
      : PlainFormFixture({.bounds = vcl::Bounds(100, 100, 240, 190), .color = vcl::clBtnFace, .showHint = false}) {}

  void AddControls() override {
    edit = Make<vcl::TEdit>(10, 10, 121, 21, 0);
    other = Make<vcl::TEdit>(10, 40, 121, 21, 1);
    spin = Make<vcl::TSpinEdit>(10, 70, 80, 22, 2);
    spin->SetMinValue(1);
    spin->SetMaxValue(1000000);
    spin->SetValue(12);
    combo = Make<vcl::TComboBox>(10, 100, 80, 21, 3);
    for (const vcl::AnsiString& preset : kPresets) combo->Items()->Add(preset);
    combo->SetText("19200");
    result = Make<vcl::TEdit>(10, 135, 77, 15, 4);
    result->SetBorderStyle(vcl::TBorderStyle::bsNone);
    result->Font()->SetColor(vcl::clBlack);
    result->SetText(vcl::Utf8ToAnsi("19230.7±0.16%"));

    // Handlers go on last, as the layout loader attaches them after the values.
    for (vcl::TCustomEdit* box : {static_cast<vcl::TCustomEdit*>(edit), static_cast<vcl::TCustomEdit*>(other),
                                  static_cast<vcl::TCustomEdit*>(spin), static_cast<vcl::TCustomEdit*>(combo),
                                  static_cast<vcl::TCustomEdit*>(result)}) {
      box->OnChange = [this, box](vcl::TObject* sender) {
        EXPECT_EQ(sender, box);
        changes_[box].texts.push_back(box->Text());
      };
    }
  }

  template <class T>
  T* Make(int left, int top, int width, int height, int tabOrder) {
    auto* control = PlainFormFixture::Make<T>(left, top, width, height);
    control->SetTabOrder(tabOrder);
    return control;
  }

  // Separate clicks must not count as a double click.
  void Pause() {
    desktop_->Advance(platform::headless::HeadlessBackend::kDoubleClickMicroseconds + 1000);
    Pump();
  }

  void Click(const vcl::TControl& control, vcl::TPoint client,
             platform::MouseButton button = platform::MouseButton::Left, unsigned modifiers = 0) {
    desktop_->Click(control.ClientToScreen(client), button, modifiers);
    Pump();
    Pause();
  }

  void Key(int key, unsigned modifiers = 0) {
    desktop_->KeyDown(key, {}, modifiers);
    desktop_->KeyUp(key, modifiers);
    Pump();
  }

  void Type(const std::string& utf8) {
    desktop_->TypeText(utf8);
    Pump();
  }

  // Gives the box the focus with a click into its text and empties it by program.
  void FocusEmpty(vcl::TCustomEdit& box) {
    box.SetText("");
    Click(box, {5, box.Height() / 2});
    ASSERT_TRUE(box.Focused());
    changes_.clear();
  }

  // x in the box of the caret position `index`, with the view unscrolled.
  static int XOfIndex(const vcl::TCustomEdit& box, int index) {
    int x = 3;  // the sunken edge and the margin
    for (int i = 0; i < index; ++i) x += box.Editor().CharWidth(box.Text()[static_cast<std::size_t>(i)]);
    return x;
  }

  int Changes(vcl::TCustomEdit* box) { return changes_[box].Count(); }
  const ChangeLog& Log(vcl::TCustomEdit* box) { return changes_[box]; }

  vcl::TPopupMenu* EditMenuOf(vcl::TCustomEdit& box) {
    for (int i = 0; i < box.ComponentCount(); ++i) {
      if (auto* menu = dynamic_cast<vcl::TPopupMenu*>(box.Components(i))) return menu;
    }
    return nullptr;
  }

  void WriteScreenshot(const std::string& name) {
    const std::filesystem::path folder = BAUDORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(desktop_->WriteScreenPng((folder / name).string()));
  }

  vcl::TEdit* edit = nullptr;
  vcl::TEdit* other = nullptr;
  vcl::TSpinEdit* spin = nullptr;
  vcl::TComboBox* combo = nullptr;
  vcl::TEdit* result = nullptr;
  std::map<vcl::TCustomEdit*, ChangeLog> changes_;
};

}  // namespace uitest
