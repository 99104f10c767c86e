// The window's shell behaviour: dragging by the body, the title's colour, the press effect of the
// two title pictures, closing, and the title's link.
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/settings.h"
#include "main_window_fixture.h"
#include "vcl/forms/menu_popup.h"

namespace baudora::uitest {
namespace {

vcl::TControl& Named(const std::string& name) {
  auto* control = dynamic_cast<vcl::TControl*>(Form1->FindComponent(name));
  if (!control) throw std::runtime_error("no control " + name);
  return *control;
}

vcl::TPoint Plus(vcl::TPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// A press point on each control that lies on the control itself, not on a child of it.
struct Surface {
  const char* name;
  vcl::TPoint press;
};

void PrintTo(const Surface& c, std::ostream* os) { *os << c.name; }

class MainWindowShellTest : public MainWindowFixture {
 public:
  vcl::TPoint FormPosition() { return {Form().Left(), Form().Top()}; }

  // Presses the left button on `surface`, moves the pointer by each offset from the press point
  // in turn, releases, and returns where the window was after each move.
  std::vector<vcl::TPoint> DragBy(const Surface& surface, const std::vector<vcl::TPoint>& offsets) {
    const vcl::TPoint press = ScreenOf(Named(surface.name), surface.press);
    Desktop().MouseMove(press);
    Desktop().MouseDown(press, MouseButton::Left);
    Pump();
    std::vector<vcl::TPoint> positions;
    vcl::TPoint last = press;
    for (vcl::TPoint offset : offsets) {
      last = Plus(press, offset.x, offset.y);
      Desktop().MouseMove(last);
      Pump();
      positions.push_back(FormPosition());
    }
    Desktop().MouseUp(last, MouseButton::Left);
    Pump();
    return positions;
  }
};

const std::vector<vcl::TPoint> kOffsets = {{1, 0}, {0, 1}, {17, -9}, {-120, 75}, {300, -200}};

// --- Drag -----------------------------------------------------------------------------------------

class DragSurfaceTest : public MainWindowShellTest, public ::testing::WithParamInterface<Surface> {};

TEST_P(DragSurfaceTest, WindowFollowsThePointerExactly) {
  const vcl::TPoint start = FormPosition();
  const std::vector<vcl::TPoint> positions = DragBy(GetParam(), kOffsets);
  for (std::size_t i = 0; i < kOffsets.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "move by " << kOffsets[i].x << "," << kOffsets[i].y);
    EXPECT_EQ(positions[i], Plus(start, kOffsets[i].x, kOffsets[i].y));
  }
  const vcl::TPoint end = Plus(start, kOffsets.back().x, kOffsets.back().y);
  EXPECT_EQ(WindowState().bounds, (platform::Rect{end.x, end.y, end.x + 297, end.y + 225}));
  EXPECT_FALSE(App().Terminated());
}

INSTANTIATE_TEST_SUITE_P(DragSurfaces, DragSurfaceTest,
                         ::testing::Values(Surface{"image1", {8, 100}}, Surface{"Label4", {3, 6}},
                                           Surface{"gr1", {140, 20}}, Surface{"Label1", {3, 6}},
                                           Surface{"Label2", {3, 6}}, Surface{"Label3", {3, 6}},
                                           Surface{"baud", {5, 7}}, Surface{"ckdiv", {5, 8}}),
                         [](const auto& row) { return std::string(row.param.name); });

class NoDragSurfaceTest : public MainWindowShellTest, public ::testing::WithParamInterface<Surface> {};

TEST_P(NoDragSurfaceTest, WindowStaysWhereItIs) {
  const vcl::TPoint start = FormPosition();
  for (const vcl::TPoint& position : DragBy(GetParam(), kOffsets)) EXPECT_EQ(position, start);
  EXPECT_EQ(WindowState().bounds.left, start.x);
  EXPECT_EQ(WindowState().bounds.top, start.y);
  // The release lay far from the pressed control: no click, so the close picture closed nothing.
  EXPECT_FALSE(App().Terminated());
}

INSTANTIATE_TEST_SUITE_P(OtherControls, NoDragSurfaceTest,
                         ::testing::Values(Surface{"fosc", {5, 11}}, Surface{"ubrr", {5, 11}},
                                           Surface{"baud1", {5, 10}}, Surface{"mode", {120, 30}},
                                           Surface{"Shape3", {1, 11}}, Surface{"cls", {8, 8}}, Surface{"hlp", {8, 8}}),
                         [](const auto& row) { return std::string(row.param.name); });

struct HeldInput {
  const char* name;
  std::vector<MouseButton> buttons;  // pressed in this order
  unsigned modifiers;
};

void PrintTo(const HeldInput& c, std::ostream* os) { *os << c.name; }

class DragWithOtherInputTest : public MainWindowShellTest, public ::testing::WithParamInterface<HeldInput> {};

TEST_P(DragWithOtherInputTest, OnlyTheLeftButtonAloneMovesTheWindow) {
  const HeldInput& held = GetParam();
  const vcl::TPoint start = FormPosition();
  const vcl::TPoint press = ScreenOf(*Form().image1, {150, 141});
  Desktop().MouseMove(press);
  for (MouseButton button : held.buttons) Desktop().MouseDown(press, button, held.modifiers);
  Pump();
  for (vcl::TPoint offset : kOffsets) {
    Desktop().MouseMove(Plus(press, offset.x, offset.y), held.modifiers);
    Pump();
    EXPECT_EQ(FormPosition(), start);
  }
  const vcl::TPoint last = Plus(press, kOffsets.back().x, kOffsets.back().y);
  for (auto it = held.buttons.rbegin(); it != held.buttons.rend(); ++it) Desktop().MouseUp(last, *it);
  Pump();
  CloseOpenPopup();

  // The same gesture with the left button alone does move it.
  const std::vector<vcl::TPoint> moved = DragBy({"image1", {150, 141}}, {{10, 10}});
  EXPECT_EQ(moved.back(), Plus(start, 10, 10));
}

INSTANTIATE_TEST_SUITE_P(Inputs, DragWithOtherInputTest,
                         ::testing::Values(HeldInput{"LeftWithCtrl", {MouseButton::Left}, platform::kCtrl},
                                           HeldInput{"LeftWithShift", {MouseButton::Left}, platform::kShift},
                                           HeldInput{"LeftWithAlt", {MouseButton::Left}, platform::kAlt},
                                           HeldInput{"LeftThenRight", {MouseButton::Left, MouseButton::Right}, 0},
                                           HeldInput{"RightThenLeft", {MouseButton::Right, MouseButton::Left}, 0},
                                           HeldInput{"LeftThenMiddle", {MouseButton::Left, MouseButton::Middle}, 0},
                                           HeldInput{"RightAlone", {MouseButton::Right}, 0},
                                           HeldInput{"MiddleAlone", {MouseButton::Middle}, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainWindowShellTest, RightPressStoresNewDragOriginsButARightDragDoesNotMove) {
  DragBy({"image1", {8, 100}}, {{30, 20}});
  const vcl::TPoint position = FormPosition();

  // On the body the control's and the window's client areas coincide, so the stored pointer
  // origin is the true screen point whichever mapping converts it.
  const vcl::TPoint press = ScreenOf(*Form().image1, {200, 141});
  Desktop().MouseMove(press);
  Desktop().MouseDown(press, MouseButton::Right);
  Pump();
  EXPECT_EQ(DragFormOrigin, position);
  EXPECT_EQ(DragMouseOrigin, press);

  Desktop().MouseMove(Plus(press, 25, 25));
  Pump();
  EXPECT_EQ(FormPosition(), position);
  Desktop().MouseUp(Plus(press, 25, 25), MouseButton::Right);
  Pump();
  EXPECT_EQ(FormPosition(), position);
  CloseOpenPopup();
}

// --- Title colour ---------------------------------------------------------------------------------

bool IsRed(Rgb px) { return px.r > 150 && px.g < 80 && px.b < 80; }

TEST_F(MainWindowShellTest, TitleTurnsRedOverItselfAndBlackOverAnyOtherDragSurfaceOnly) {
  struct Step {
    const char* over;  // nullptr: the desktop, outside the window
    vcl::TPoint at;
    bool red;
  };
  const std::vector<Step> path = {
      {"Label4", {3, 6}, true},    {"fosc", {5, 11}, true},   {"ubrr", {5, 11}, true},   {"baud1", {5, 10}, true},
      {"mode", {120, 30}, true},   {"Shape3", {1, 11}, true}, {"cls", {8, 8}, true},     {"hlp", {8, 8}, true},
      {nullptr, {}, true},         {"Label1", {3, 6}, false}, {"fosc", {5, 11}, false},  {"Label4", {3, 6}, true},
      {"image1", {8, 100}, false}, {"Label4", {3, 6}, true},  {"gr1", {140, 20}, false}, {"Label4", {3, 6}, true},
      {"Label2", {3, 6}, false},   {"Label4", {3, 6}, true},  {"Label3", {3, 6}, false}, {"Label4", {3, 6}, true},
      {"baud", {5, 7}, false},     {"Label4", {3, 6}, true},  {"ckdiv", {5, 8}, false},
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Step& step = path[i];
    SCOPED_TRACE(::testing::Message() << "step " << i << ": over " << (step.over ? step.over : "the desktop"));
    if (step.over) {
      MoveTo(Named(step.over), step.at);
    } else {
      Desktop().MouseMove({5, 5});
      Pump();
    }
    EXPECT_EQ(Form().Label4->Font()->Color(), step.red ? vcl::clRed : vcl::clBlack);
    EXPECT_EQ(AnyPixelOf(*Form().Label4, IsRed), step.red) << "the title was not repainted in its colour";
  }
}

// --- Press effect of the title pictures -----------------------------------------------------------

struct PictureAndButton {
  const char* picture;
  MouseButton button;
  const char* name;
};

void PrintTo(const PictureAndButton& c, std::ostream* os) { *os << c.name; }

class PressEffectTest : public MainWindowShellTest, public ::testing::WithParamInterface<PictureAndButton> {
 public:
  // The picture's area of the window as it lies at load.
  std::vector<Rgb> Area(const vcl::TControl& picture, int top) {
    std::vector<Rgb> pixels;
    for (int y = top; y < top + picture.Height(); ++y) {
      for (int x = picture.Left(); x < picture.Left() + picture.Width(); ++x) {
        pixels.push_back(*Desktop().PixelAt(Window(), {x, y}));
      }
    }
    return pixels;
  }
};

TEST_P(PressEffectTest, PictureSitsOnePixelLowerWhileTheButtonIsHeld) {
  const PictureAndButton& c = GetParam();
  vcl::TControl& picture = Named(c.picture);
  const int top = picture.Top();
  const int width = picture.Width();
  const std::vector<Rgb> before = Area(picture, top);

  const vcl::TPoint press = ScreenOf(picture, {8, 8});
  Desktop().MouseMove(press);
  Desktop().MouseDown(press, c.button);
  Pump();
  EXPECT_EQ(picture.Top(), top + 1);
  const std::vector<Rgb> held = Area(picture, top);
  // Every row drawn one row further down; the body behind the picture is plain white, so the
  // area's first row shows the body and its last row is the picture's last but one.
  bool shifted = true;
  for (int i = 0; i + width < static_cast<int>(before.size()); ++i) shifted = shifted && held[i + width] == before[i];
  for (int i = 0; i < width; ++i) shifted = shifted && held[i] == (Rgb{255, 255, 255});
  EXPECT_TRUE(shifted) << "the picture was not painted one pixel lower";

  // Released away from the picture, so that the close picture does not close the window.
  const vcl::TPoint away = Plus(press, -100, 60);
  Desktop().MouseMove(away);
  Desktop().MouseUp(away, c.button);
  Pump();
  CloseOpenPopup();
  EXPECT_EQ(picture.Top(), top);
  EXPECT_TRUE(Area(picture, top) == before) << "the picture was not painted back in place";
  EXPECT_FALSE(App().Terminated());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PressEffectTest,
                         ::testing::Values(PictureAndButton{"cls", MouseButton::Left, "cls_left"},
                                           PictureAndButton{"cls", MouseButton::Right, "cls_right"},
                                           PictureAndButton{"cls", MouseButton::Middle, "cls_middle"},
                                           PictureAndButton{"hlp", MouseButton::Left, "hlp_left"},
                                           PictureAndButton{"hlp", MouseButton::Right, "hlp_right"},
                                           PictureAndButton{"hlp", MouseButton::Middle, "hlp_middle"}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Close and link -------------------------------------------------------------------------------

enum class CloseBy { ClosePicture, MenuItemExit, SystemRequest };

class CloseTest : public MainWindowShellTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(CloseTest, EndsTheProgramAndHidesTheWindow) {
  switch (GetParam()) {
    case CloseBy::ClosePicture:
      Click(*Form().cls, {8, 8});
      break;
    case CloseBy::MenuItemExit: {
      Click(*Form().image1, {150, 141}, MouseButton::Right);
      ASSERT_TRUE(Form().pm->IsOpen());
      EXPECT_EQ(Form().N1->Caption(), Cp1251("О программе"));
      EXPECT_TRUE(Form().N3->IsLine());
      EXPECT_EQ(Form().N2->Caption(), Cp1251("Выход"));
      vcl::TMenuPopup& menu = *Form().pm->Surface();
      const vcl::TRect row = menu.ItemRect(Form().N2);
      const vcl::TRect at = menu.ScreenRect();
      Desktop().Click({at.left + (row.left + row.right) / 2, at.top + (row.top + row.bottom) / 2});
      Pump();
      break;
    }
    case CloseBy::SystemRequest:
      Desktop().RequestClose(Window());
      Pump();
      break;
  }
  EXPECT_TRUE(App().Terminated());
  EXPECT_FALSE(Form().Visible());
  EXPECT_FALSE(WindowState().visible);
  App().Run();  // returns at once
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         ::testing::Values(CloseBy::ClosePicture, CloseBy::MenuItemExit, CloseBy::SystemRequest),
                         [](const auto& row) {
                           switch (row.param) {
                             case CloseBy::ClosePicture:
                               return "ClosePicture";
                             case CloseBy::MenuItemExit:
                               return "MenuItemExit";
                             case CloseBy::SystemRequest:
                               return "SystemRequest";
                           }
                           return "";
                         });

TEST_F(MainWindowShellTest, ClickOnTheTitleAsksTheDesktopToOpenTheAuthorsPage) {
  Click(*Form().image1, {150, 141});
  EXPECT_TRUE(Desktop().OpenedUrls().empty());

  Click(*Form().Label4, {3, 6});
  EXPECT_EQ(Desktop().OpenedUrls(), std::vector<std::string>{AuthorPageUrl()});

  // A refusal is not reported and changes nothing.
  Desktop().SetOpenUrlResult(false);
  Click(*Form().Label4, {3, 6});
  EXPECT_EQ(Desktop().OpenedUrls().size(), 2u);
  EXPECT_TRUE(WindowState().visible);
  EXPECT_FALSE(App().Terminated());
}

// --- Cursors --------------------------------------------------------------------------------------

TEST_F(MainWindowShellTest, PointerTakesTheShapeOfWhatItIsOver) {
  const struct {
    const char* name;
    vcl::TPoint at;
    platform::CursorShape shape;
  } cases[] = {
      {"cls", {8, 8}, platform::CursorShape::HandPoint},    {"hlp", {8, 8}, platform::CursorShape::Help},
      {"image1", {150, 141}, platform::CursorShape::Arrow}, {"Label4", {3, 6}, platform::CursorShape::Arrow},
      {"baud", {10, 7}, platform::CursorShape::IBeam},      {"fosc", {10, 10}, platform::CursorShape::IBeam},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoveTo(Named(c.name), c.at);
    EXPECT_EQ(WindowState().cursor, c.shape);
  }
}

}  // namespace
}  // namespace baudora::uitest
