// The main window moved to a monitor of another resolution while it runs (WM_DPICHANGED on
// Windows): it scales as a start at that resolution does, from the layout's values, so that a
// return gives the pixels back that it had; it takes the place the system suggests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture.h"

namespace baudora::uitest {
namespace {

// What the screen shows of the window: its size, its picture and its shape.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> picture;
  std::optional<platform::ShapeMask> shape;
};

class DpiChangeTest : public MainWindowFixture {
 protected:
  Frame Shown() {
    const platform::headless::HeadlessWindow& w = WindowState();
    return {w.pictureWidth, w.pictureHeight, w.picture, w.shape};
  }
  // The window's client area at `dpi`, where the system suggests it: a corner of a monitor.
  void MoveToMonitorOf(int dpi, platform::Point to = {40, 30}) {
    const int width = WindowState().bounds.Width() * dpi / Form().PixelsPerInch();
    const int height = WindowState().bounds.Height() * dpi / Form().PixelsPerInch();
    Desktop().ChangeDpi(Window(), dpi, {to.x, to.y, to.x + width, to.y + height});
    Pump();
  }
  // The program as a fresh start on a screen of `dpi` shows it.
  Frame FreshStartAt(int dpi) {
    TearDown();
    InstallBackend();
    Desktop().SetScreenDpi(dpi);
    StartProgram();
    return Shown();
  }
  static void ExpectSame(const Frame& got, const Frame& expected) {
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    std::size_t differing = 0;
    std::size_t first = got.picture.size();
    for (std::size_t i = 0; i < got.picture.size() && i < expected.picture.size(); ++i) {
      if (got.picture[i] == expected.picture[i]) continue;
      if (differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at pixel (" << first / 3 % got.width << ", " << first / 3 / got.width << ")";
    EXPECT_EQ(got.picture.size(), expected.picture.size());
    ASSERT_EQ(got.shape.has_value(), expected.shape.has_value());
    if (got.shape) {
      EXPECT_TRUE(got.shape->inside == expected.shape->inside) << "the shape differs";
    }
  }
};

// Up and back by every step: the 96-dpi pixels return exactly, the fonts and pictures included;
// at each step the window is what a start at that resolution shows.
TEST_F(DpiChangeTest, AReturnGivesThePixelsBackAndEachStepIsAFreshStart) {
  const Frame at96 = Shown();
  const std::vector<std::vector<int>> paths = {{144, 96}, {120, 192, 144, 96}, {192, 96}};
  std::vector<std::pair<int, Frame>> seen;
  for (const std::vector<int>& path : paths) {
    for (int dpi : path) {
      SCOPED_TRACE("to " + std::to_string(dpi));
      MoveToMonitorOf(dpi);
      EXPECT_EQ(Form().PixelsPerInch(), dpi);
      EXPECT_EQ(Form().cls->Zoom(), std::max(1, dpi / 96));
      if (dpi == 96) ExpectSame(Shown(), at96);
      seen.emplace_back(dpi, Shown());
    }
  }
  for (const auto& [dpi, frame] : seen) {
    if (dpi == 96) continue;
    SCOPED_TRACE("a start at " + std::to_string(dpi));
    ExpectSame(frame, FreshStartAt(dpi));
  }
}

// The window goes where the system suggests, at the size of its own scaling; the font height
// and the hint's width follow the resolution, not the last step's rounding.
TEST_F(DpiChangeTest, TheWindowTakesTheSuggestedPlaceAtItsOwnSize) {
  const int fontAt96 = Form().FontRef().Height();
  const int hintWidthAt96 = Form().HHint1->MaxSize();
  MoveToMonitorOf(144, {1100, 20});
  EXPECT_EQ(WindowState().bounds.left, 1100);
  EXPECT_EQ(WindowState().bounds.top, 20);
  EXPECT_EQ(WindowState().bounds.Width(), (297 * 144 + 48) / 96);
  EXPECT_EQ(WindowState().bounds.Height(), (225 * 144 + 48) / 96);
  EXPECT_EQ(Form().Left(), 1100);
  // 120 dpi between: -11 at 96 is -13 at 120 (13.75 rounded down), which is not -16 at 144
  // scaled on from 120.
  MoveToMonitorOf(120);
  MoveToMonitorOf(144);
  EXPECT_EQ(Form().FontRef().Height(), fontAt96 * 144 / 96);
  MoveToMonitorOf(96);
  EXPECT_EQ(Form().FontRef().Height(), fontAt96);
  EXPECT_EQ(Form().HHint1->MaxSize(), hintWidthAt96);
}

// What the program moved while at one resolution stays moved, scaled, at the others; what it did
// not move returns to the layout's place.
TEST_F(DpiChangeTest, WhatTheProgramMovedStaysMoved) {
  vcl::TControl& about = *Form().hlp;
  const vcl::TRect layout = about.BoundsRect();
  about.SetLeft(layout.left - 20);
  MoveToMonitorOf(192);
  EXPECT_EQ(about.Left(), (layout.left - 20) * 2);
  EXPECT_EQ(about.Top(), layout.top * 2);
  about.SetTop(about.Top() + 10);
  MoveToMonitorOf(96);
  EXPECT_EQ(about.Left(), layout.left - 20);
  EXPECT_EQ(about.Top(), layout.top + 5);
  EXPECT_EQ(about.Width(), layout.Width());
}

// Resolutions no monitor has, and a suggestion without a size, change nothing but what they can.
TEST_F(DpiChangeTest, ImpossibleResolutionsAreIgnored) {
  const Frame at96 = Shown();
  const vcl::TRect bounds = WindowState().bounds;
  for (int dpi : {0, -96, 47, 481, 100000}) {
    SCOPED_TRACE(dpi);
    Desktop().ChangeDpi(Window(), dpi, {0, 0, 500, 500});
    Pump();
    EXPECT_EQ(Form().PixelsPerInch(), 96);
    EXPECT_EQ(WindowState().bounds, bounds);
    ExpectSame(Shown(), at96);
  }
  // No place suggested: the window stays where it is, scaled.
  Desktop().ChangeDpi(Window(), 144, {});
  Pump();
  EXPECT_EQ(Form().PixelsPerInch(), 144);
  EXPECT_EQ(WindowState().bounds.left, bounds.left);
  EXPECT_EQ(WindowState().bounds.top, bounds.top);
}

}  // namespace
}  // namespace baudora::uitest
