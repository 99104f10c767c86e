// The pop-up menu: opening at the cursor, hot tracking, the keyboard, the screen's edges, and
// handlers that destroy it or run inside a nested message loop.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runtime/codepage.h"
#include "simple_controls_fixture.h"
#include "vcl/controls/shape.h"
#include "vcl/forms/application.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::MouseButton;

// Drives a pop-up menu with simulated pointer and key events and checks what it shows, runs and
// closes. SetUp attaches a menu of four rows to the form, over a shape that counts the presses
// reaching it. OpenAt brings the menu up with a right click, and RowPoint then gives the screen
// point at which a test hovers or clicks a row. The items start with one shared handler, which
// logs the sender in ran_ and notes whether the menu was still open or modal at that moment.
class PopupMenuTest : public SimpleControls {
 protected:
  void SetUp() override {
    SimpleControls::SetUp();
    body_ = Add<TShape>(form_, 0, 0, 320, 240);
    body_->SetShape(TShapeType::stRoundRect);
    body_->Pen()->SetColor(clSilver);
    body_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++bodyDowns_; };
    menu_ = new TPopupMenu(form_);
    about_ = AddItem("О программе");
    line_ = AddItem("-");
    disabled_ = AddItem("Недоступно");
    disabled_->SetEnabled(false);
    exit_ = AddItem("Выход");
    for (TMenuItem* item : {about_, line_, disabled_, exit_}) {
      item->OnClick = [this](TObject* sender) {
        ran_.push_back(static_cast<TMenuItem*>(sender));
        openWhileRunning_ = menu_->IsOpen();
        modalWhileRunning_ = Application->ModalPopup() != nullptr;
      };
    }
    form_->SetPopupMenu(menu_);
    ShowForm();
  }

  TMenuItem* AddItem(const char* utf8) {
    auto* item = new TMenuItem(form_);
    item->SetCaption(Utf8ToAnsi(utf8));
    EXPECT_TRUE(menu_->AdoptChild(item));
    return item;
  }

  void OpenAt(TPoint screen) {
    desktop_->Click(screen, MouseButton::Right);
    Pump();
    Pause();
  }
  // ItemRect is relative to the menu's surface, so the surface's screen corner is added to it.
  // Call this while the menu is open; a test that needs the point later saves it first.
  TPoint RowPoint(TMenuItem* item) const {
    const TRect r = menu_->Surface()->ItemRect(item);
    const TRect s = menu_->Surface()->ScreenRect();
    return {s.left + r.left + 10, s.top + (r.top + r.bottom) / 2};
  }
  void ClickScreen(TPoint p) {
    desktop_->Click(p);
    Pump();
    Pause();
  }

  TShape* body_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  TMenuItem* about_ = nullptr;
  TMenuItem* line_ = nullptr;
  TMenuItem* disabled_ = nullptr;
  TMenuItem* exit_ = nullptr;
  std::vector<TMenuItem*> ran_;
  // Both flags start true, so the checks for false pass only if a handler ran and found the menu
  // already closed.
  bool openWhileRunning_ = true;
  bool modalWhileRunning_ = true;
  int bodyDowns_ = 0;
};

TEST_F(PopupMenuTest, RightClickOpensAtTheCursorAndAClickRunsTheItemAfterClosing) {
  OpenAt({200, 150});
  ASSERT_TRUE(menu_->IsOpen());
  EXPECT_EQ(menu_->PopupComponent(), body_);
  const TRect s = menu_->Surface()->ScreenRect();
  EXPECT_EQ(s.left, 200);
  EXPECT_EQ(s.top, 150);
  EXPECT_EQ(Application->ModalPopup(), menu_->Surface());
  EXPECT_EQ(desktop_->PointerGrabWindow(), menu_->Surface()->WindowId());
  // Rows: font height + 6, the separator 9.
  const int row = TFont().Metrics().height + 6;
  EXPECT_EQ(menu_->Surface()->ItemRect(about_).Height(), row);
  EXPECT_EQ(menu_->Surface()->ItemRect(line_).Height(), TMenuPopup::kSeparatorHeight);
  // Three text rows (the disabled one is as high as the others), one separator, and the border at
  // top and bottom.
  EXPECT_EQ(s.Height(), 2 * TMenuPopup::kBorder + 3 * row + TMenuPopup::kSeparatorHeight);
  EXPECT_EQ(bodyDowns_, 1);  // the right press itself reached the body

  desktop_->MouseMove(RowPoint(exit_));
  Pump();
  EXPECT_EQ(menu_->Surface()->Highlighted(), exit_);
  Screenshot("simple_menu_open");

  ClickScreen(RowPoint(exit_));
  ASSERT_EQ(ran_.size(), 1u);
  EXPECT_EQ(ran_[0], exit_);
  EXPECT_FALSE(openWhileRunning_);
  EXPECT_FALSE(modalWhileRunning_);
  EXPECT_FALSE(menu_->IsOpen());
  EXPECT_EQ(desktop_->PointerGrabWindow(), 0u);
  // Still the one right press: the left click on the row did not pass through to the body.
  EXPECT_EQ(bodyDowns_, 1);
}

TEST_F(PopupMenuTest, HotTrackingFollowsThePointerOverChoosableRowsOnly) {
  OpenAt({200, 150});
  ASSERT_TRUE(menu_->IsOpen());
  struct Case {
    const char* where;
    std::function<TPoint()> point;
    TMenuItem* highlighted;
  };
  // The order matters: each row that cannot be chosen, and the point outside, follows a
  // highlighted row, so nullptr there proves that the old highlight was cleared and not merely
  // never set.
  const Case cases[] = {
      {"about", [&] { return RowPoint(about_); }, about_},
      {"separator", [&] { return RowPoint(line_); }, nullptr},
      {"exit", [&] { return RowPoint(exit_); }, exit_},
      {"disabled", [&] { return RowPoint(disabled_); }, nullptr},
      {"about again", [&] { return RowPoint(about_); }, about_},
      {"outside the menu",
       [&] {
         return TPoint{150, 100};
       },
       nullptr},
  };
  for (const Case& c : cases) {
    desktop_->MouseMove(c.point());
    Pump();
    EXPECT_EQ(menu_->Surface()->Highlighted(), c.highlighted) << c.where;
  }
}

TEST_F(PopupMenuTest, SeparatorsAndDisabledItemsCannotBeChosen) {
  OpenAt({200, 150});
  ClickScreen(RowPoint(line_));
  ClickScreen(RowPoint(disabled_));
  EXPECT_TRUE(menu_->IsOpen());
  EXPECT_TRUE(ran_.empty());
}

TEST_F(PopupMenuTest, APressOutsideClosesWithoutAChoiceAndGoesNowhereElse) {
  OpenAt({200, 150});
  ASSERT_EQ(bodyDowns_, 1);
  // Press and release are sent apart to show that the press alone closes the menu. The release
  // then arrives with no menu open and must neither choose an item nor add to the body's count.
  desktop_->MouseDown({150, 100}, MouseButton::Left);
  Pump();
  EXPECT_FALSE(menu_->IsOpen());
  EXPECT_EQ(Application->ModalPopup(), nullptr);
  desktop_->MouseUp({150, 100}, MouseButton::Left);
  Pump();
  EXPECT_TRUE(ran_.empty());
  EXPECT_EQ(bodyDowns_, 1);
}

TEST_F(PopupMenuTest, KeyboardMovesOverChoosableRowsAndChooses) {
  OpenAt({200, 150});
  TMenuPopup* surface = menu_->Surface();
  struct Step {
    int key;
    TMenuItem* highlighted;
  };
  // Nothing is highlighted at first, so Down takes the first row. The next Down skips the
  // separator and the disabled row to reach the last one, another wraps to the top, and Up wraps
  // back to the bottom.
  const Step steps[] = {
      {platform::kKeyDown, about_}, {platform::kKeyDown, exit_},  {platform::kKeyDown, about_},
      {platform::kKeyUp, exit_},    {platform::kKeyHome, about_}, {platform::kKeyEnd, exit_},
  };
  for (const Step& step : steps) {
    PressKey(step.key);
    EXPECT_EQ(surface->Highlighted(), step.highlighted) << "key " << step.key;
  }
  // End left the highlight on the last row; Up passes over the two rows that cannot be chosen, so
  // Return runs the first.
  PressKey(platform::kKeyUp);
  PressKey(platform::kKeyReturn);
  ASSERT_EQ(ran_.size(), 1u);
  EXPECT_EQ(ran_[0], about_);
  EXPECT_FALSE(openWhileRunning_);
  EXPECT_FALSE(menu_->IsOpen());

  OpenAt({200, 150});
  PressKey(platform::kKeyDown);
  PressKey(platform::kKeyEscape);
  EXPECT_FALSE(menu_->IsOpen());
  EXPECT_EQ(ran_.size(), 1u);
  // Keys go to the form's controls again once the menu has closed.
  EXPECT_EQ(Application->ModalPopup(), nullptr);
}

TEST_F(PopupMenuTest, StaysOnTheScreenNearItsEdges) {
  menu_->Popup(1020, 760);
  ASSERT_TRUE(menu_->IsOpen());
  const TRect s = menu_->Surface()->ScreenRect();
  // The requested point has become the lower right corner, where a menu with room to spare has its
  // upper left one.
  EXPECT_EQ(s.right, 1020);
  EXPECT_EQ(s.bottom, 760);
  menu_->CloseMenu();
  menu_->Popup(-50, 10);
  EXPECT_EQ(menu_->Surface()->ScreenRect().left, 0);
  EXPECT_EQ(menu_->Surface()->ScreenRect().top, 10);
  // An empty menu does not open.
  for (TMenuItem* item : {about_, line_, disabled_, exit_}) item->SetVisible(false);
  EXPECT_FALSE(menu_->IsOpen());  // a change of its items closes an open menu
  menu_->Popup(100, 100);
  EXPECT_FALSE(menu_->IsOpen());
}

TEST_F(PopupMenuTest, AHandlerMayDestroyTheMenuWithItsForm) {
  OpenAt({200, 150});
  const TPoint exitPoint = RowPoint(exit_);
  exit_->OnClick = [this](TObject*) {
    delete form_;
    form_ = nullptr;
  };
  ClickScreen(exitPoint);
  EXPECT_EQ(form_, nullptr);
  EXPECT_EQ(Application->ModalPopup(), nullptr);
}

// The window's fade-in processes messages inside its creation handler; the menu must open and
// choose from within such a nested loop, while the user acts.
TEST_F(PopupMenuTest, WorksInsideANestedMessageLoop) {
  OpenAt({200, 150});
  // The first opening only measures where the row lies. The nested loop opens the menu at the same
  // point, so the row will be there again, and the position must be read before CloseMenu.
  const TPoint aboutPoint = RowPoint(about_);
  menu_->CloseMenu();
  const std::vector<std::function<void()>> user = {
      [&] {
        desktop_->Click({200, 150}, MouseButton::Right);
      },
      [&] { desktop_->MouseMove(aboutPoint); },
      [&] { desktop_->Click(aboutPoint, MouseButton::Left); },
  };
  bool looping = false;
  std::size_t ranInside = 0;
  bool openInside = false;
  body_->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
    // The simulated right click presses the body again and so re-enters this handler; without the
    // return it would start the whole sequence anew inside itself.
    if (button != TMouseButton::mbLeft || looping) return;
    looping = true;
    for (const auto& act : user) {
      act();
      Pump();
      // Gathered over all the steps, because the last one chooses an item and closes the menu
      // again.
      openInside = openInside || menu_->IsOpen();
    }
    // Counted before the outer handler returns: a choice put off until the nested loop had ended
    // would leave 0 here.
    ranInside = ran_.size();
  };
  ClickAt(body_, 60, 60);
  EXPECT_TRUE(looping);
  EXPECT_TRUE(openInside);
  ASSERT_EQ(ranInside, 1u);
  EXPECT_EQ(ran_[0], about_);
  EXPECT_FALSE(menu_->IsOpen());
}

}  // namespace
