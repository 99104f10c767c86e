// What the form and the application keep about a control (the mouse capture, a pending hint, an
// open drop-down) when that control, its parent or its form is hidden in the middle of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plain_form_fixture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/controls/check_box.h"
#include "vcl/controls/combo_box.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/group_box.h"
#include "vcl/controls/label.h"
#include "vcl/controls/radio_group.h"
#include "vcl/controls/spin_edit.h"
#include "vcl/forms/application.h"

namespace {

using namespace vcl;
using platform::MouseButton;
using platform::headless::HeadlessBackend;

class HiddenMidway : public uitest::PlainFormFixture {
 protected:
  HiddenMidway() : FormFixture({.bounds = Bounds(100, 100, 260, 160)}) {}

  void AddControls() override {
    group_ = new TGroupBox(form_);
    group_->SetParent(form_);
    group_->SetBounds(0, 0, 260, 160);
    spin_ = new TSpinEdit(form_);
    spin_->SetParent(group_);
    spin_->SetBounds(10, 20, 80, 22);
    spin_->SetMinValue(1);
    spin_->SetMaxValue(1000000);
    spin_->SetValue(12);
  }

  // Whether the application would wake up by itself: with no timer it waits for input only,
  // and the headless clock does not move.
  bool IdleWithoutTimers() {
    const std::int64_t before = desktop_->NowMicroseconds();
    application_->HandleMessage();
    return desktop_->NowMicroseconds() == before;
  }

  TGroupBox* group_ = nullptr;
  TSpinEdit* spin_ = nullptr;
};

TEST_F(HiddenMidway, AHeldSpinButtonStopsRepeatingWhenTheBoxCanNoLongerGetTheRelease) {
  struct Case {
    const char* what;
    std::function<void()> hide;
  };
  const Case cases[] = {
      {"the box", [this] { spin_->Hide(); }},
      {"its parent", [this] { group_->Hide(); }},
      {"the form", [this] { form_->Hide(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spin_->SetValue(12);
    const TRect up = spin_->UpButtonRect();
    const TPoint at = spin_->ClientToScreen({(up.left + up.right) / 2, (up.top + up.bottom) / 2});
    desktop_->MouseMove(at);
    desktop_->MouseDown(at, MouseButton::Left);
    Pump();
    ASSERT_EQ(spin_->Text(), "13");
    c.hide();
    Pump();
    desktop_->Advance(2'000'000);
    Pump();
    EXPECT_EQ(spin_->Text(), "13");
    EXPECT_TRUE(IdleWithoutTimers());
    desktop_->MouseUp(at, MouseButton::Left);
    Pump();

    // Shown again, the box steps once per press as before.
    spin_->Show();
    group_->Show();
    form_->Show();
    Pump();
    desktop_->Advance(1'000'000);
    desktop_->Click(at);
    Pump();
    EXPECT_EQ(spin_->Text(), "14");
    EXPECT_TRUE(IdleWithoutTimers());
    desktop_->Advance(1'000'000);
  }
}

// A press whose release never comes ends without effect: nothing stays drawn pressed or keeps
// the control from the next press, key or move.
TEST_F(HiddenMidway, APressCutOffByHidingLeavesNoHeldStateBehind) {
  auto* combo = new TComboBox(form_);
  combo->SetParent(group_);
  combo->SetBounds(10, 50, 80, 21);
  combo->Items()->Add("600");
  combo->Items()->Add("1200");
  auto* check = new TCheckBox(form_);
  check->SetParent(group_);
  check->SetBounds(10, 80, 80, 17);
  auto* radio = new TRadioGroup(form_);
  radio->SetParent(group_);
  radio->SetBounds(100, 50, 150, 60);
  radio->Items()->Add("one");
  radio->Items()->Add("two");
  int radioClicks = 0;
  radio->OnClick = [&](TObject*) { ++radioClicks; };
  Pump();

  auto pressThenHide = [this](const TControl& control, TPoint client) {
    const TPoint at = control.ClientToScreen(client);
    desktop_->MouseMove(at);
    desktop_->MouseDown(at, MouseButton::Left);
    Pump();
    group_->Hide();
    Pump();
    desktop_->MouseUp(at, MouseButton::Left);
    Pump();
    group_->Show();
    Pump();
    desktop_->Advance(1'000'000);
  };

  // The combo box's button: moves over the text take the I-beam again.
  const TRect button = combo->ButtonRect();
  pressThenHide(*combo, {(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  desktop_->MouseMove(combo->ClientToScreen({5, 10}));
  Pump();
  EXPECT_EQ(combo->Cursor(), crIBeam);
  EXPECT_FALSE(combo->DroppedDown());

  // The check box: Space toggles it once it has the focus again.
  pressThenHide(*check, {5, 8});
  EXPECT_FALSE(check->Checked());
  check->SetFocus();
  desktop_->KeyDown(platform::kKeySpace, " ");
  desktop_->KeyUp(platform::kKeySpace);
  Pump();
  EXPECT_TRUE(check->Checked());

  // The radio group: a later move over the item does not draw it pushed, and nothing is chosen.
  const TRect item = radio->ButtonRect(1);
  const TPoint onItem{item.left + 4, (item.top + item.bottom) / 2};
  auto glyph = [&] {
    std::vector<platform::headless::Rgb> pixels;
    const TPoint o = radio->FormOrigin();
    for (int y = item.top; y < item.bottom; ++y) {
      for (int x = item.left; x < item.left + 16; ++x) {
        pixels.push_back(desktop_->PixelAt(form_->WindowId(), {o.x + x, o.y + y}).value());
      }
    }
    return pixels;
  };
  const auto released = glyph();
  pressThenHide(*radio, onItem);
  desktop_->MouseMove(radio->ClientToScreen(onItem));
  Pump();
  EXPECT_TRUE(glyph() == released);
  EXPECT_EQ(radioClicks, 0);
  EXPECT_EQ(radio->ItemIndex(), -1);
}

// A control taken out of the form with its container keeps nothing of the form's: once it is
// freed, keys, moves and releases must not reach it.
TEST_F(HiddenMidway, AControlLeavingTheFormWithItsContainerIsForgotten) {
  auto* edit = new TEdit(form_);
  edit->SetParent(group_);
  edit->SetBounds(10, 60, 100, 21);
  edit->SetHint("hint");
  Pump();
  const TPoint at = edit->ClientToScreen({5, 10});
  desktop_->MouseMove(at);
  desktop_->MouseDown(at, MouseButton::Left);
  Pump();
  ASSERT_TRUE(edit->Focused());
  ASSERT_EQ(form_->MouseCapture(), edit);

  delete group_;  // the edit stays, owned by the form, but is no longer in it
  group_ = nullptr;
  spin_ = nullptr;
  EXPECT_EQ(form_->ActiveControl(), nullptr);
  EXPECT_EQ(form_->MouseCapture(), nullptr);
  EXPECT_EQ(form_->HoverControl(), nullptr);
  delete edit;

  desktop_->MouseMove({at.x + 1, at.y});
  desktop_->MouseUp({at.x + 1, at.y}, MouseButton::Left);
  desktop_->KeyDown('A', "a");
  desktop_->KeyUp('A');
  Pump();
  desktop_->Advance(5'000'000);
  Pump();
  EXPECT_TRUE(IdleWithoutTimers());
}

// A hint belongs to a control the user can see: hiding the control, its parent or the form
// drops the hint that was due (or shown) for it.
TEST_F(HiddenMidway, AHintIsNotShownForAControlHiddenMeanwhile) {
  auto* label = new TLabel(form_);
  label->SetParent(group_);
  label->SetAutoSize(false);
  label->SetBounds(10, 60, 100, 20);
  label->SetHint("hint");
  Pump();
  const TPoint at = label->ClientToScreen({5, 5});
  auto hintShown = [this] { return application_->CurrentHintWindow() && application_->CurrentHintWindow()->IsShown(); };
  struct Case {
    const char* what;
    std::function<void()> hide;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"the label", [label] { label->Hide(); }, [label] { label->Show(); }},
      {"its parent", [this] { group_->Hide(); }, [this] { group_->Show(); }},
      {"the form", [this] { form_->Hide(); }, [this] { form_->Show(); }},
  };
  for (bool shownFirst : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (shownFirst ? ", hint shown" : ", hint due"));
      desktop_->MouseMove({at.x + 1, at.y});
      desktop_->MouseMove(at);
      Pump();
      if (shownFirst) {
        desktop_->Advance(application_->HintPause() * 1000 + 1000);
        Pump();
        ASSERT_TRUE(hintShown());
      }
      c.hide();
      Pump();
      EXPECT_FALSE(hintShown());
      desktop_->Advance(application_->HintPause() * 1000 + 1000);
      Pump();
      EXPECT_FALSE(hintShown());
      EXPECT_TRUE(IdleWithoutTimers());
      c.show();
      Pump();
      desktop_->MouseMove({0, 0});
      Pump();
    }
  }
}

// An open drop-down list holds the pointer and the keyboard; it closes when its box is hidden
// (or its parent, or the form), so that no invisible box keeps the desktop's pointer.
TEST_F(HiddenMidway, TheDropDownListClosesAndLetsThePointerGoWhenItsBoxIsHidden) {
  auto* combo = new TComboBox(form_);
  combo->SetParent(group_);
  combo->SetBounds(10, 60, 80, 21);
  combo->Items()->Add("600");
  combo->Items()->Add("1200");
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  Pump();
  struct Case {
    const char* what;
    std::function<void()> hide;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"the box", [combo] { combo->Hide(); }, [combo] { combo->Show(); }},
      {"its parent", [this] { group_->Hide(); }, [this] { group_->Show(); }},
      {"the form", [this] { form_->Hide(); }, [this] { form_->Show(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRect button = combo->ButtonRect();
    desktop_->Click(combo->ClientToScreen({(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    Pump();
    ASSERT_TRUE(combo->DroppedDown());
    ASSERT_NE(desktop_->PointerGrabWindow(), 0u);
    c.hide();
    Pump();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(desktop_->PointerGrabWindow(), 0u);
    EXPECT_EQ(application_->ModalPopup(), nullptr);
    c.show();
    Pump();
    desktop_->Advance(1'000'000);
  }
  EXPECT_EQ(changes, 0);
}

}  // namespace
