// The window's place on the screen: the form's Left and Top follow where the window really is,
// whoever moved it, so that a drag and the rate list start from there.
#include <vector>

#include "main_window_fixture.h"
#include "vcl/forms/popup_surface.h"

namespace baudora::uitest {
namespace {

vcl::TPoint Plus(vcl::TPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

class WindowPositionTest : public MainWindowFixture {
 public:
  vcl::TPoint FormPosition() { return {Form().Left(), Form().Top()}; }
  // Where the window really is.
  vcl::TPoint WindowOrigin() { return {WindowState().bounds.left, WindowState().bounds.top}; }

  // Drags by the body from `client` by dx,dy in `steps` moves, each handled as it comes, and
  // returns where the window was after each move.
  std::vector<vcl::TPoint> DragBody(vcl::TPoint client, int dx, int dy, int steps) {
    const vcl::TPoint press = Plus(WindowOrigin(), client.x, client.y);
    Desktop().MouseMove(press);
    Desktop().MouseDown(press, MouseButton::Left);
    Pump();
    std::vector<vcl::TPoint> positions;
    for (int i = 1; i <= steps; ++i) {
      Desktop().MouseMove(Plus(press, dx * i / steps, dy * i / steps));
      Pump();
      positions.push_back(WindowOrigin());
    }
    Desktop().MouseUp(Plus(press, dx, dy), MouseButton::Left);
    Pump();
    return positions;
  }
};

TEST_F(WindowPositionTest, FiftyMovesHandledTogetherEndWhereThePointerWent) {
  // A fast mouse and a busy program: all the moves are reported relative to the place the window
  // had when they happened, before the program could move it for the first of them.
  const vcl::TPoint start = WindowOrigin();
  const vcl::TPoint press = Plus(start, 150, 141);
  Desktop().MouseMove(press);
  Desktop().MouseDown(press, MouseButton::Left);
  Pump();
  for (int i = 1; i <= 50; ++i) Desktop().MouseMove(Plus(press, 80 * i / 50, 40 * i / 50));
  Pump();
  EXPECT_EQ(WindowOrigin(), Plus(start, 80, 40));
  EXPECT_EQ(FormPosition(), Plus(start, 80, 40));

  // The next moves, handled one by one, go on from there.
  Desktop().MouseMove(Plus(press, 70, 45));
  Pump();
  EXPECT_EQ(WindowOrigin(), Plus(start, 70, 45));
  Desktop().MouseUp(Plus(press, 70, 45), MouseButton::Left);
  Pump();
  EXPECT_EQ(FormPosition(), Plus(start, 70, 45));
}

TEST_F(WindowPositionTest, AMoveByTheWindowManagerIsFollowedWithoutBeingAskedForAgain) {
  const vcl::TPoint moved = Plus(WindowOrigin(), 123, -45);
  const int requests = WindowState().boundsRequests;
  Desktop().MoveByWindowManager(Window(), moved);
  Pump();
  EXPECT_EQ(FormPosition(), moved);
  EXPECT_EQ(Form().ClientToScreen({0, 0}), moved);
  EXPECT_EQ(WindowState().boundsRequests, requests);  // the form does not move the window itself
  EXPECT_EQ(WindowOrigin(), moved);
}

TEST_F(WindowPositionTest, AfterTheWindowManagerMovedItTheRateListOpensUnderTheBox) {
  const vcl::TPoint moved = Plus(WindowOrigin(), -60, 80);
  Desktop().MoveByWindowManager(Window(), moved);
  Pump();
  // From the keyboard, so that no pointer event tells the form where it is.
  Form().baud1->SetFocus();
  PressKey(platform::kKeyF4);
  auto* list = dynamic_cast<vcl::TPopupSurface*>(App().ModalPopup());
  ASSERT_NE(list, nullptr);
  const platform::Rect bounds = Desktop().Window(list->WindowId())->bounds;
  const vcl::TPoint box = Form().baud1->FormOrigin();
  EXPECT_EQ(bounds.left, moved.x + box.x);
  EXPECT_EQ(bounds.top, moved.y + box.y + Form().baud1->Height());
  CloseOpenPopup();
}

TEST_F(WindowPositionTest, AfterTheWindowManagerMovedItADragStartsFromThere) {
  const vcl::TPoint moved = Plus(WindowOrigin(), 200, 100);
  Desktop().MoveByWindowManager(Window(), moved);
  Pump();
  // Every step lies on the way from there: the window never jumps back to its old place.
  EXPECT_EQ(DragBody({150, 141}, 30, -21, 3),
            (std::vector<vcl::TPoint>{Plus(moved, 10, -7), Plus(moved, 20, -14), Plus(moved, 30, -21)}));
  EXPECT_EQ(FormPosition(), Plus(moved, 30, -21));
}

}  // namespace
}  // namespace baudora::uitest
