// Which menu a right click opens over the main window: the text parts of the boxes show the
// editing menu, everything else (the drop-down and spin buttons too) the window's menu pm.
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"

namespace baudora::uitest {
namespace {

vcl::TPoint Middle(const vcl::TRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The editing menu a box made for itself, once it has shown it.
vcl::TPopupMenu* EditMenuOf(vcl::TControl& box) {
  for (int i = 0; i < box.ComponentCount(); ++i) {
    if (auto* menu = dynamic_cast<vcl::TPopupMenu*>(box.Components(i))) return menu;
  }
  return nullptr;
}

class MainWindowMenuTest : public MainWindowFixture {};

TEST_F(MainWindowMenuTest, RightClickShowsTheEditingMenuOverTextOnlyAndTheWindowsMenuElsewhere) {
  TForm1& form = Form();
  struct Case {
    const char* name;
    vcl::TControl* control;
    vcl::TPoint at;
    bool editing;
  };
  const std::vector<Case> cases = {
      {"rate text", form.baud1, {10, 10}, true},
      {"rate button", form.baud1, Middle(form.baud1->ButtonRect()), false},
      {"ubrr text", form.ubrr, {10, 10}, true},
      {"ubrr up button", form.ubrr, Middle(form.ubrr->UpButtonRect()), false},
      {"ubrr down button", form.ubrr, Middle(form.ubrr->DownButtonRect()), false},
      {"fosc up button", form.fosc, Middle(form.fosc->UpButtonRect()), false},
      {"fosc text", form.fosc, {10, 10}, true},
      {"result text", form.baud, {10, 7}, true},
      {"body", form.image1, {150, 141}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(*c.control, c.at, MouseButton::Right);
    vcl::TPopupMenu* editing = EditMenuOf(*c.control);
    EXPECT_EQ(editing && editing->IsOpen(), c.editing);
    EXPECT_EQ(form.pm->IsOpen(), !c.editing);
    CloseOpenPopup();
  }
}

TEST_F(MainWindowMenuTest, TheKeyboardOpensTheFocusedControlsMenuOnItsFirstItem) {
  // Opened from the keyboard, a menu has the focus where a screen reader and the arrow keys start:
  // its first choosable item. A right click highlights nothing until the pointer moves.
  TForm1& form = Form();
  struct Case {
    const char* name;
    int key;
    unsigned modifiers;
    vcl::TWinControl* focused;
  };
  const std::vector<Case> cases = {
      {"Shift+F10 on the check box", platform::kKeyF10, platform::kShift, form.ckdiv},
      {"the menu key on the check box", platform::kKeyApps, 0, form.ckdiv},
      {"Shift+F10 in the rate box", platform::kKeyF10, platform::kShift, form.baud1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.focused->SetFocus();
    Pump();
    PressKey(c.key, c.modifiers);
    vcl::TPopupMenu* menu = c.focused == form.baud1 ? EditMenuOf(*form.baud1) : form.pm.Get();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsOpen());
    vcl::TMenuItem* first = nullptr;
    for (int i = 0; i < menu->Items()->Count() && !first; ++i) {
      vcl::TMenuItem* item = menu->Items()->Items(i);
      if (!item->IsLine() && item->Enabled()) first = item;
    }
    EXPECT_EQ(menu->Surface()->Highlighted(), first);
    CloseOpenPopup();
  }
  Click(*form.image1, {150, 141}, MouseButton::Right);
  ASSERT_TRUE(form.pm->IsOpen());
  EXPECT_EQ(form.pm->Surface()->Highlighted(), nullptr);
  CloseOpenPopup();
}

}  // namespace
}  // namespace baudora::uitest
