// The main window on a desk of two monitors: the rate list, the window's menu, the editing menu
// and the hints open on the monitor of what they belong to and stay inside it. And leaving the
// window (another program takes the keyboard, or the window goes off the screen) closes whatever
// is open over it and gives the pointer back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "vcl/controls/combo_list.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"

namespace baudora::uitest {
namespace {

using vcl::TPoint;
using vcl::TRect;

// The primary monitor on the left, a larger one to its right, their tops level.
const TRect kLeft{0, 0, 1024, 768};
const TRect kRight{1024, 0, 2304, 1024};

bool Inside(const TRect& outer, const TRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

vcl::TPoint Middle(const TRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

vcl::TPopupMenu* EditMenuOf(vcl::TControl& box) {
  for (int i = 0; i < box.ComponentCount(); ++i) {
    if (auto* menu = dynamic_cast<vcl::TPopupMenu*>(box.Components(i))) return menu;
  }
  return nullptr;
}

class TwoMonitors : public MainWindowFixture {
 protected:
  void SetUp() override {
    InstallBackend();
    Desktop().SetMonitors({kLeft, kRight});
    StartProgram();
  }

  // Public, so that tables of cases can hold them.
 public:
  // The window manager puts the window so that the rate box's top-left lands at `boxAt`.
  void PutRateBoxAt(TPoint boxAt) {
    const TPoint now = ScreenOf(*Form().baud1, {0, 0});
    Desktop().MoveByWindowManager(Window(), {Form().Left() + boxAt.x - now.x, Form().Top() + boxAt.y - now.y});
    Pump();
  }
  TRect RateBox() {
    const TPoint at = ScreenOf(*Form().baud1, {0, 0});
    return {at.x, at.y, at.x + Form().baud1->Width(), at.y + Form().baud1->Height()};
  }
  TRect OpenRateList() {
    Click(*Form().baud1, Middle(Form().baud1->ButtonRect()));
    EXPECT_TRUE(Form().baud1->DroppedDown());
    return Form().baud1->List()->ScreenRect();
  }
  // Right-clicks the window's body at a screen point and gives where its menu opened.
  TRect OpenWindowMenuAt(TPoint screen) {
    Desktop().Click(screen, MouseButton::Right);
    Pump();
    EXPECT_TRUE(Form().pm->IsOpen());
    return Form().pm->Surface()->ScreenRect();
  }
};

TEST_F(TwoMonitors, TheRateListOpensOnTheMonitorOfItsBoxAndStaysInside) {
  struct Case {
    const char* name;
    TPoint boxAt;
    TRect monitor;
    bool above;  // no room below the box on its monitor
  };
  const int width = Form().baud1->Width();
  const std::vector<Case> cases = {
      {"left monitor", {100, 100}, kLeft, false},
      {"right monitor, below the left one's bottom", {1500, 800}, kRight, false},
      {"right monitor, at its bottom", {1500, 1000}, kRight, true},
      {"left monitor, at its bottom", {300, 750}, kLeft, true},
      {"across the seam, mostly right", {1024 - width / 4, 300}, kRight, false},
      {"across the seam, mostly left", {1024 - 3 * width / 4, 300}, kLeft, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutRateBoxAt(c.boxAt);
    const TRect box = RateBox();
    const TRect list = OpenRateList();
    EXPECT_TRUE(Inside(c.monitor, list));
    if (c.above) {
      EXPECT_EQ(list.bottom, box.top);
    } else {
      EXPECT_EQ(list.top, box.bottom);
    }
    // Under the box, unless that would cross the monitor's side.
    EXPECT_EQ(list.left, std::max(c.monitor.left, std::min(box.left, c.monitor.right - list.Width())));
    CloseOpenPopup();
  }
}

TEST_F(TwoMonitors, MenusOpenAtThePointerOnItsMonitorAndFlipAtThatMonitorsEdges) {
  // The window on the right monitor, low enough that the left one's bottom lies above it.
  const TPoint home{2304 - Form().Width() - 300, 1024 - Form().Height() - 10};
  Desktop().MoveByWindowManager(Window(), home);
  Pump();
  const TPoint body = ScreenOf(*Form().image1, {150, 141});

  // Room to the right and below on the right monitor: the menu's corner is the pointer.
  TRect menu = OpenWindowMenuAt(body);
  EXPECT_EQ(menu.left, body.x);
  EXPECT_EQ(menu.top, body.y);
  EXPECT_TRUE(Inside(kRight, menu));
  CloseOpenPopup();

  // At the right monitor's far corner it opens to the left of and above the pointer.
  const TPoint corner{2304 - 12, 1024 - 12};
  Desktop().MoveByWindowManager(Window(), {Form().Left() + corner.x - body.x, Form().Top() + corner.y - body.y});
  Pump();
  menu = OpenWindowMenuAt(corner);
  EXPECT_EQ(menu.right, corner.x);
  EXPECT_EQ(menu.bottom, corner.y);
  CloseOpenPopup();

  // The editing menu of a box follows the same rule.
  Desktop().MoveByWindowManager(Window(), home);
  Pump();
  Click(*Form().fosc, {10, 10}, MouseButton::Right);
  vcl::TPopupMenu* editing = EditMenuOf(*Form().fosc);
  ASSERT_TRUE(editing && editing->IsOpen());
  const TPoint pointer = ScreenOf(*Form().fosc, {10, 10});
  menu = editing->Surface()->ScreenRect();
  EXPECT_TRUE(Inside(kRight, menu));
  EXPECT_EQ(menu.left, pointer.x);
  EXPECT_EQ(menu.top, pointer.y);
  CloseOpenPopup();
}

TEST_F(TwoMonitors, AHintOpensTowardTheMiddleOfThePointersMonitor) {
  // The check box just right of the seam: on one wide screen this is its left half, so the hint
  // would open to the pointer's left, across the seam onto the other monitor.
  const TPoint checkBox = ScreenOf(*Form().ckdiv, {0, 0});
  Desktop().MoveByWindowManager(Window(), {Form().Left() + 1030 - checkBox.x, Form().Top() + 200 - checkBox.y});
  Pump();
  const TPoint pointer = ScreenOf(*Form().ckdiv, {20, 8});
  ASSERT_GE(pointer.x, kRight.left);
  MoveTo(*Form().ckdiv, {20, 8});
  Desktop().Advance(600'000);
  Pump();
  vcl::THintWindow* hint = App().CurrentHintWindow();
  ASSERT_TRUE(hint && hint->IsShown());
  EXPECT_GT(hint->Left(), pointer.x) << "opens to the right of the pointer, toward the monitor's middle";
  EXPECT_TRUE(Inside(kRight, hint->BoundsRect()));
}

// --- Leaving the window -------------------------------------------------------------------------

TEST_F(TwoMonitors, LeavingTheWindowClosesWhatIsOpenAndGivesThePointerBack) {
  struct Opener {
    const char* name;
    void (*open)(TwoMonitors&);
    bool (*isOpen)(TwoMonitors&);
  };
  const std::vector<Opener> openers = {
      {"rate list", [](TwoMonitors& t) { t.OpenRateList(); },
       [](TwoMonitors& t) { return t.Form().baud1->DroppedDown(); }},
      {"window menu",
       [](TwoMonitors& t) {
         t.OpenWindowMenuAt(ScreenOf(*t.Form().image1, {150, 141}));
       },
       [](TwoMonitors& t) { return t.Form().pm->IsOpen(); }},
      {"editing menu",
       [](TwoMonitors& t) {
         t.Click(*t.Form().ubrr, {10, 10}, MouseButton::Right);
       },
       [](TwoMonitors& t) {
         vcl::TPopupMenu* m = EditMenuOf(*t.Form().ubrr);
         return m && m->IsOpen();
       }},
  };
  struct Leave {
    const char* name;
    void (*leave)(TwoMonitors&);
  };
  const std::vector<Leave> ways = {
      {"another program takes the keyboard", [](TwoMonitors& t) { t.Desktop().FocusAnotherProgram(); }},
      {"the window manager hides the window", [](TwoMonitors& t) { t.Desktop().HideByWindowManager(t.Window()); }},
  };
  const vcl::AnsiString rate = Form().baud1->Text();
  for (const Leave& way : ways) {
    for (const Opener& opener : openers) {
      SCOPED_TRACE(std::string(way.name) + ", " + opener.name);
      // Back on the screen and active, as the user brings it back.
      Desktop().Show(Window(), true);
      Pump();
      opener.open(*this);
      ASSERT_TRUE(opener.isOpen(*this));
      ASSERT_NE(Desktop().PointerGrabWindow(), 0u);
      way.leave(*this);
      Pump();
      EXPECT_FALSE(opener.isOpen(*this));
      EXPECT_EQ(Desktop().PointerGrabWindow(), 0u);
      EXPECT_EQ(App().ModalPopup(), nullptr);
    }
  }
  // Nothing was chosen on the way.
  EXPECT_EQ(Form().baud1->Text(), rate);
}

TEST_F(TwoMonitors, LeavingTheWindowTakesAShownHintAway) {
  MoveTo(*Form().ckdiv, {20, 8});
  Desktop().Advance(600'000);
  Pump();
  ASSERT_TRUE(App().CurrentHintWindow() && App().CurrentHintWindow()->IsShown());
  Desktop().HideByWindowManager(Window());
  Pump();
  EXPECT_FALSE(App().CurrentHintWindow()->IsShown());
}

}  // namespace
}  // namespace baudora::uitest
