#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>
#if __has_include(<png.h>)
#include <png.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace platform::headless {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};

// Everything queued now, without moving the clock.
std::vector<Event> Drain(HeadlessBackend& backend) {
  std::vector<Event> events;
  Event event;
  while (backend.WaitEvent(event, backend.NowMicroseconds())) events.push_back(event);
  return events;
}

// A solid picture the size of the window, presented whole.
void Paint(HeadlessBackend& backend, WindowId window, Rgb colour) {
  const Rect bounds = backend.Window(window)->bounds;
  std::vector<std::uint8_t> bgr;
  for (int i = 0; i < bounds.Width() * bounds.Height(); ++i) bgr.insert(bgr.end(), {colour.b, colour.g, colour.r});
  backend.Present(window, {bgr.data(), bounds.Width(), bounds.Height(), bounds.Width() * 3},
                  {0, 0, bounds.Width(), bounds.Height()});
}

class HeadlessBackendTest : public ::testing::Test {
 protected:
  WindowId Shown(WindowKind kind, Rect bounds, bool activate = false) {
    const WindowId id = backend.CreateWindow(kind);
    backend.SetBounds(id, bounds);
    backend.Show(id, activate);
    return id;
  }

  HeadlessBackend backend{200, 100};
};

// --- Pointer routing -------------------------------------------------------------------------

TEST_F(HeadlessBackendTest, ClickGoesToTopmostWindowUnderThePoint) {
  const WindowId below = Shown(WindowKind::Main, {10, 10, 60, 60});
  const WindowId above = Shown(WindowKind::Main, {40, 40, 100, 90});
  const WindowId hidden = Shown(WindowKind::Main, {0, 0, 200, 100});
  backend.Hide(hidden);
  Drain(backend);

  backend.Click({50, 50});
  backend.Click({20, 20});
  backend.Click({150, 20});  // the desktop: nobody hears it
  const auto events = Drain(backend);
  ASSERT_EQ(events.size(), 8u);  // move, down, up; leave, move, down, up; leave
  EXPECT_EQ(events[1].type, Event::Type::MouseDown);
  EXPECT_EQ(events[1].window, above);
  EXPECT_EQ(events[1].pos, (Point{10, 10}));
  EXPECT_EQ(events[1].screenPos, (Point{50, 50}));
  EXPECT_EQ(events[3].type, Event::Type::MouseLeave);
  EXPECT_EQ(events[3].window, above);
  EXPECT_EQ(events[5].window, below);
  EXPECT_EQ(events[5].pos, (Point{10, 10}));
  EXPECT_EQ(events[7].type, Event::Type::MouseLeave);
  EXPECT_EQ(events[7].window, below);
  EXPECT_EQ(backend.CursorPos(), (Point{150, 20}));
}

TEST_F(HeadlessBackendTest, PopupStaysAboveMainWindowShownLater) {
  const WindowId popup = Shown(WindowKind::Popup, {0, 0, 50, 50});
  const WindowId main = Shown(WindowKind::Main, {0, 0, 100, 100});
  EXPECT_EQ(backend.WindowAt({10, 10}), popup);
  EXPECT_EQ(backend.WindowAt({70, 70}), main);
  EXPECT_EQ(backend.ZOrder(), (std::vector<WindowId>{main, popup}));
}

TEST_F(HeadlessBackendTest, ClicksPassThroughOutsideTheShape) {
  const WindowId below = Shown(WindowKind::Main, {0, 0, 100, 100});
  const WindowId shaped = Shown(WindowKind::Main, {20, 20, 60, 60});
  // Only the right half of the shaped window belongs to it.
  ShapeMask mask{40, 40, std::vector<std::uint8_t>(40 * 40, 0)};
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) mask.inside[y * 40 + x] = 1;
  backend.SetShape(shaped, &mask);

  EXPECT_EQ(backend.WindowAt({25, 30}), below);
  EXPECT_EQ(backend.WindowAt({45, 30}), shaped);
  backend.SetShape(shaped, nullptr);
  EXPECT_EQ(backend.WindowAt({25, 30}), shaped);
  // A mask smaller than the window leaves the rest outside.
  ShapeMask small{10, 10, std::vector<std::uint8_t>(100, 1)};
  backend.SetShape(shaped, &small);
  EXPECT_EQ(backend.WindowAt({25, 25}), shaped);
  EXPECT_EQ(backend.WindowAt({35, 25}), below);
}

TEST_F(HeadlessBackendTest, HeldButtonKeepsThePointerWithThePressedWindow) {
  const WindowId left = Shown(WindowKind::Main, {0, 0, 50, 50});
  const WindowId right = Shown(WindowKind::Main, {100, 0, 150, 50});
  backend.MouseMove({10, 10});
  backend.MouseDown({10, 10}, MouseButton::Left);
  backend.MouseMove({120, 10});
  backend.MouseUp({120, 10}, MouseButton::Left);
  backend.MouseMove({121, 10});
  const auto events = Drain(backend);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2].type, Event::Type::MouseMove);
  EXPECT_EQ(events[2].window, left);
  EXPECT_EQ(events[2].pos, (Point{120, 10}));  // outside its window
  EXPECT_EQ(events[3].type, Event::Type::MouseUp);
  EXPECT_EQ(events[3].window, left);
  EXPECT_EQ(events[4].type, Event::Type::MouseLeave);  // after the release, not during the drag
  EXPECT_EQ(events[4].window, left);
  EXPECT_EQ(events[5].window, right);
  EXPECT_EQ(events[5].pos, (Point{21, 10}));
}

TEST_F(HeadlessBackendTest, PressOnTheDesktopReachesNobodyUntilReleased) {
  Shown(WindowKind::Main, {0, 0, 50, 50});
  backend.MouseDown({100, 80}, MouseButton::Left);
  backend.MouseMove({10, 10});
  backend.MouseUp({10, 10}, MouseButton::Left);
  EXPECT_TRUE(Drain(backend).empty());
  backend.MouseMove({11, 10});
  EXPECT_EQ(Drain(backend).size(), 1u);
}

TEST_F(HeadlessBackendTest, PointerGrabTakesEveryMouseEvent) {
  const WindowId main = Shown(WindowKind::Main, {0, 0, 100, 100});
  const WindowId menu = Shown(WindowKind::Popup, {50, 50, 90, 90});
  backend.GrabPointer(menu);
  EXPECT_EQ(backend.PointerGrabWindow(), menu);
  backend.Click({10, 20});
  backend.Wheel({150, 20}, -2);
  auto events = Drain(backend);
  ASSERT_EQ(events.size(), 4u);
  for (const Event& event : events) EXPECT_EQ(event.window, menu);
  EXPECT_EQ(events[1].pos, (Point{-40, -30}));
  EXPECT_EQ(events[3].type, Event::Type::MouseWheel);
  EXPECT_EQ(events[3].wheel, -2);

  backend.ReleasePointer();
  backend.Click({10, 20});
  events = Drain(backend);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().window, main);

  // Hiding the grabbing window ends the grab; a hidden window cannot grab.
  backend.GrabPointer(menu);
  backend.Hide(menu);
  EXPECT_EQ(backend.PointerGrabWindow(), 0u);
  backend.GrabPointer(menu);
  EXPECT_EQ(backend.PointerGrabWindow(), 0u);
}

TEST_F(HeadlessBackendTest, StateHoldsModifiersAndTheButtonsHeldAfterTheEvent) {
  Shown(WindowKind::Main, {0, 0, 100, 100});
  backend.MouseDown({5, 5}, MouseButton::Left, kShift | kLeftButton /* ignored: buttons come from the held ones */);
  backend.MouseDown({5, 5}, MouseButton::Right);
  backend.MouseMove({6, 5}, kCtrl);
  backend.MouseUp({6, 5}, MouseButton::Left);
  backend.MouseUp({6, 5}, MouseButton::Right, kAlt);
  backend.MouseUp({6, 5}, MouseButton::Right);  // not held: nothing
  const auto events = Drain(backend);
  const std::vector<unsigned> expected{kShift | kLeftButton, kLeftButton | kRightButton,
                                       kCtrl | kLeftButton | kRightButton, kRightButton, kAlt};
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(events[i].state, expected[i]) << i;
  EXPECT_EQ(events[1].button, MouseButton::Right);
  EXPECT_EQ(events[3].button, MouseButton::Left);
}

TEST_F(HeadlessBackendTest, DoubleClicksFollowTheVirtualClock) {
  const WindowId window = Shown(WindowKind::Main, {0, 0, 100, 100});
  auto pressClicks = [&](Point at) {
    backend.MouseDown(at, MouseButton::Left);
    backend.MouseUp(at, MouseButton::Left);
    for (const Event& event : Drain(backend))
      if (event.type == Event::Type::MouseDown && event.window == window) return event.clicks;
    return 0;
  };
  EXPECT_EQ(pressClicks({10, 10}), 1);
  backend.Advance(HeadlessBackend::kDoubleClickMicroseconds);
  EXPECT_EQ(pressClicks({14, 14}), 2);
  EXPECT_EQ(pressClicks({14, 14}), 1);  // a third press starts again
  backend.Advance(HeadlessBackend::kDoubleClickMicroseconds + 1);
  EXPECT_EQ(pressClicks({14, 14}), 1);  // too late
  EXPECT_EQ(pressClicks({19, 14}), 1);  // too far
}

// --- Keyboard and focus ----------------------------------------------------------------------

TEST_F(HeadlessBackendTest, KeysGoToTheActivatedMainWindow) {
  backend.KeyDown(kKeyReturn, "\r");  // nobody has the focus yet
  EXPECT_TRUE(Drain(backend).empty());

  const WindowId first = Shown(WindowKind::Main, {0, 0, 50, 50}, true);
  const WindowId second = Shown(WindowKind::Main, {60, 0, 100, 50});
  const WindowId popup = Shown(WindowKind::Popup, {0, 60, 50, 90}, true);
  EXPECT_EQ(backend.FocusedWindow(), first);  // a pop-up never takes the focus
  backend.Activate(second);
  backend.KeyDown('A', "a", kCtrl);
  auto events = Drain(backend);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, Event::Type::FocusIn);
  EXPECT_EQ(events[0].window, first);
  EXPECT_EQ(events[1].type, Event::Type::FocusOut);
  EXPECT_EQ(events[1].window, first);
  EXPECT_EQ(events[2].type, Event::Type::FocusIn);
  EXPECT_EQ(events[2].window, second);
  EXPECT_EQ(events[3].type, Event::Type::KeyDown);
  EXPECT_EQ(events[3].window, second);
  EXPECT_EQ(events[3].key, 'A');
  EXPECT_EQ(events[3].text, "a");
  EXPECT_EQ(events[3].state, kCtrl);

  backend.Hide(second);
  events = Drain(backend);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, Event::Type::FocusOut);
  EXPECT_EQ(backend.FocusedWindow(), 0u);
  backend.Activate(second);  // hidden: refused
  EXPECT_EQ(backend.FocusedWindow(), 0u);
  backend.Activate(popup);
  EXPECT_EQ(backend.FocusedWindow(), 0u);
}

TEST_F(HeadlessBackendTest, TypeTextSendsOneKeyDownPerCharacter) {
  Shown(WindowKind::Main, {0, 0, 50, 50}, true);
  Drain(backend);
  backend.TypeText("aB7 .\n\xD0\xB6");  // the last is a Cyrillic letter
  std::vector<Event> downs;
  for (const Event& event : Drain(backend))
    if (event.type == Event::Type::KeyDown) downs.push_back(event);
  struct Expected {
    int key;
    std::string text;
    unsigned state;
  };
  const std::vector<Expected> expected{{'A', "a", 0}, {'B', "B", kShift},    {'7', "7", 0},     {kKeySpace, " ", 0},
                                       {0, ".", 0},   {kKeyReturn, "\r", 0}, {0, "\xD0\xB6", 0}};
  ASSERT_EQ(downs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(downs[i].key, expected[i].key) << i;
    EXPECT_EQ(downs[i].text, expected[i].text) << i;
    EXPECT_EQ(downs[i].state, expected[i].state) << i;
  }
}

TEST_F(HeadlessBackendTest, TypeTextSendsEachMalformedPieceAloneAndKeepsTheCharactersAfterIt) {
  Shown(WindowKind::Main, {0, 0, 50, 50}, true);
  Drain(backend);
  // A lead byte without its continuation, an overlong "/" (two pieces), a truncated emoji.
  backend.TypeText(
      "\xE2"
      "ab\xC0\xAF"
      "c\xF0\x9F\x98");
  std::vector<std::string> texts;
  for (const Event& event : Drain(backend))
    if (event.type == Event::Type::KeyDown) texts.push_back(event.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"\xE2", "a", "b", "\xC0", "\xAF", "c", "\xF0\x9F\x98"}));
}

TEST_F(HeadlessBackendTest, AMoveByTheWindowManagerIsReportedAndLaterPointerEventsAreRelativeToIt) {
  const WindowId window = Shown(WindowKind::Main, {10, 20, 110, 70});
  backend.MouseMove({30, 30});  // queued while the window is still at 10,20
  backend.MoveByWindowManager(window, {200, 100});
  backend.MouseMove({230, 110});
  EXPECT_EQ(backend.Window(window)->bounds, (Rect{200, 100, 300, 150}));
  EXPECT_EQ(backend.Window(window)->boundsRequests, 1);  // only the program's own
  const auto events = Drain(backend);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].pos, (Point{20, 10}));
  EXPECT_EQ(events[1].type, Event::Type::Moved);
  EXPECT_EQ(events[1].window, window);
  EXPECT_EQ(events[1].pos, (Point{200, 100}));
  EXPECT_EQ(events[2].pos, (Point{30, 10}));
  EXPECT_EQ(events[2].screenPos, (Point{230, 110}));
}

TEST_F(HeadlessBackendTest, InjectedWindowEvents) {
  const WindowId window = Shown(WindowKind::Main, {0, 0, 50, 50});
  backend.RequestClose(window);
  backend.PostTrayNotify(window, 1, kTrayBalloonTimeout);
  backend.RequestClose(999);  // no such window
  const auto events = Drain(backend);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, Event::Type::CloseRequest);
  EXPECT_EQ(events[0].window, window);
  EXPECT_EQ(events[1].type, Event::Type::TrayNotify);
  EXPECT_EQ(events[1].trayId, 1u);
  EXPECT_EQ(events[1].trayCode, kTrayBalloonTimeout);
}

TEST_F(HeadlessBackendTest, DestroyedWindowLosesItsEventsFocusAndGrab) {
  const WindowId window = Shown(WindowKind::Main, {0, 0, 50, 50}, true);
  const WindowId other = Shown(WindowKind::Main, {60, 0, 100, 50});
  backend.GrabPointer(window);
  backend.Click({70, 10});
  backend.RequestClose(other);
  backend.DestroyWindow(window);
  const auto events = Drain(backend);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].window, other);
  EXPECT_EQ(backend.FocusedWindow(), 0u);
  EXPECT_EQ(backend.PointerGrabWindow(), 0u);
  EXPECT_EQ(backend.Window(window), nullptr);
  EXPECT_EQ(backend.ZOrder(), std::vector<WindowId>{other});
}

// --- Clock -----------------------------------------------------------------------------------

TEST_F(HeadlessBackendTest, ClockMovesOnlyBySleepAdvanceAndWaiting) {
  EXPECT_EQ(backend.NowMicroseconds(), 0);
  backend.Sleep(15);
  backend.Sleep(0);
  EXPECT_EQ(backend.NowMicroseconds(), 15'000);
  EXPECT_EQ(backend.SleepCount(), 2);
  backend.Advance(7);
  EXPECT_EQ(backend.NowMicroseconds(), 15'007);

  Event event;
  EXPECT_FALSE(backend.WaitEvent(event, -1));  // "for ever" with nothing to come: at once
  EXPECT_EQ(backend.NowMicroseconds(), 15'007);
  EXPECT_FALSE(backend.WaitEvent(event, 10'000));  // a deadline passed: only polls
  EXPECT_EQ(backend.NowMicroseconds(), 15'007);
  EXPECT_FALSE(backend.WaitEvent(event, 40'000));  // the wait runs out
  EXPECT_EQ(backend.NowMicroseconds(), 40'000);

  const WindowId window = Shown(WindowKind::Main, {0, 0, 10, 10});
  backend.RequestClose(window);
  EXPECT_TRUE(backend.WaitEvent(event, 90'000));  // something waiting: no time passes
  EXPECT_EQ(event.type, Event::Type::CloseRequest);
  EXPECT_EQ(backend.NowMicroseconds(), 40'000);
  EXPECT_EQ(backend.PendingEvents(), 0u);
}

// --- Records ---------------------------------------------------------------------------------

// The fade-in is watched through these: every opacity and show of a window in order, kept after
// the window has gone, and hooks that run after each Sleep and each SetOpacity.
TEST_F(HeadlessBackendTest, OpacitiesShowsAndPausesAreRecordedAndHooked) {
  std::vector<int> pauses;
  std::vector<int> hookedOpacities;
  backend.onSleep = [&](int pause) { pauses.push_back(pause); };
  backend.onOpacity = [&](WindowId, std::uint8_t alpha) { hookedOpacities.push_back(alpha); };
  const WindowId window = Shown(WindowKind::Main, {0, 0, 10, 10});
  const WindowId other = Shown(WindowKind::Main, {20, 0, 30, 10});
  backend.SetOpacity(window, 25);
  backend.SetOpacity(other, 100);
  backend.Sleep(1);
  backend.SetOpacity(window, 230);
  backend.Hide(window);
  backend.Show(window, false);
  backend.Sleep(0);
  backend.DestroyWindow(window);

  EXPECT_EQ(backend.OpacitiesOf(window), (std::vector<int>{25, 230}));
  EXPECT_EQ(backend.OpacitiesOf(other), std::vector<int>{100});
  EXPECT_EQ(backend.ShowCountOf(window), 2);
  EXPECT_EQ(backend.ShowCountOf(other), 1);
  EXPECT_EQ(pauses, (std::vector<int>{1, 2}));
  EXPECT_EQ(hookedOpacities, (std::vector<int>{25, 100, 230}));
  EXPECT_EQ(backend.Window(window), nullptr);

  backend.ClearRecords();
  EXPECT_TRUE(backend.OpacitiesOf(other).empty());
  EXPECT_EQ(backend.ShowCountOf(other), 0);
}

TEST_F(HeadlessBackendTest, DesktopServicesAreRecorded) {
  backend.Clipboard().SetText("19230.8");
  EXPECT_EQ(backend.Clipboard().Text(), "19230.8");
  backend.Beep();
  backend.Beep();
  EXPECT_EQ(backend.BeepCount(), 2);
  EXPECT_TRUE(backend.OpenUrl("http://example.org/"));
  backend.SetOpenUrlResult(false);
  EXPECT_FALSE(backend.OpenUrl("http://example.org/2"));
  EXPECT_EQ(backend.OpenedUrls(), (std::vector<std::string>{"http://example.org/", "http://example.org/2"}));
}

TEST_F(HeadlessBackendTest, NotificationAreaBehavesLikeTheShell) {
  const WindowId owner = Shown(WindowKind::Main, {0, 0, 10, 10});
  const IconImage icon{2, 1, {0xFF0000FF, 0xFF00FF00}};
  struct Step {
    const char* what;
    bool result;
  };
  const std::vector<Step> steps{
      {"delete before any add", backend.Tray().Delete(owner, 1)},
      {"balloon before any add", backend.Tray().Balloon(owner, 1, "t", "x", BalloonIcon::Info, 5000)},
      {"add", backend.Tray().Add(owner, 1, icon, "tip")},
      {"add again", backend.Tray().Add(owner, 1, icon, "tip")},
      {"modify", backend.Tray().Modify(owner, 1, icon, "tip 2")},
      {"modify another id", backend.Tray().Modify(owner, 2, icon, "tip")},
      {"balloon", backend.Tray().Balloon(owner, 1, "Title", "Text", BalloonIcon::Warning, 5000)},
      {"balloon on window 0", backend.Tray().Balloon(0, 0, "Title", "Text", BalloonIcon::Info, 5000)},
      {"delete", backend.Tray().Delete(owner, 1)},
      {"delete again", backend.Tray().Delete(owner, 1)},
  };
  const std::vector<bool> expected{false, false, true, false, true, false, true, false, true, false};
  const auto& calls = backend.Tray().Calls();
  ASSERT_EQ(calls.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].result, expected[i]) << steps[i].what;
    EXPECT_EQ(calls[i].result, expected[i]) << steps[i].what;
  }
  EXPECT_EQ(calls[2].kind, TrayCall::Kind::Add);
  EXPECT_EQ(calls[2].owner, owner);
  EXPECT_EQ(calls[2].icon.argb, icon.argb);
  EXPECT_EQ(calls[4].tip, "tip 2");
  EXPECT_EQ(calls[6].kind, TrayCall::Kind::Balloon);
  EXPECT_EQ(calls[6].title, "Title");
  EXPECT_EQ(calls[6].text, "Text");
  EXPECT_EQ(calls[6].balloonIcon, BalloonIcon::Warning);
  EXPECT_EQ(calls[6].timeoutMilliseconds, 5000);
  EXPECT_FALSE(backend.Tray().IconExists(owner, 1));

  // No notification area: everything is refused and nothing is kept.
  backend.Tray().SetAvailable(false);
  EXPECT_FALSE(backend.Tray().Add(owner, 1, icon, "tip"));
  EXPECT_FALSE(backend.Tray().IconExists(owner, 1));
}

// As with the shell and the other backends, an icon goes with its window, without a report.
TEST_F(HeadlessBackendTest, AWindowsIconsGoWithIt) {
  const WindowId owner = Shown(WindowKind::Main, {0, 0, 10, 10});
  const WindowId other = Shown(WindowKind::Main, {20, 0, 30, 10});
  ASSERT_TRUE(backend.Tray().Add(owner, 1, {}, "tip"));
  ASSERT_TRUE(backend.Tray().Add(other, 1, {}, "tip"));
  backend.DestroyWindow(owner);
  EXPECT_FALSE(backend.Tray().IconExists(owner, 1));
  EXPECT_FALSE(backend.Tray().Modify(owner, 1, {}, "tip 2"));
  EXPECT_FALSE(backend.Tray().Balloon(owner, 1, "Title", "Text", BalloonIcon::Info, 5000));
  EXPECT_TRUE(backend.Tray().IconExists(other, 1));
  EXPECT_EQ(backend.PendingEvents(), 0u);
}

TEST_F(HeadlessBackendTest, WindowPropertiesAreKept) {
  const WindowId window = Shown(WindowKind::Main, {5, 6, 50, 60});
  backend.SetTitle(window, "Baudora");
  backend.SetIcon(window, {1, 1, {0xFFFFFFFF}});
  backend.SetCursor(window, CursorShape::HandPoint);
  backend.SetOpacity(window, 230);
  const HeadlessWindow* w = backend.Window(window);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title, "Baudora");
  EXPECT_EQ(w->icon.width, 1);
  EXPECT_EQ(w->cursor, CursorShape::HandPoint);
  EXPECT_EQ(w->opacity, 230);
  EXPECT_EQ(w->bounds, (Rect{5, 6, 50, 60}));
  EXPECT_TRUE(w->visible);
  EXPECT_EQ(backend.PrimaryScreen(), (Rect{0, 0, 200, 100}));
}

// Monitors of different sizes, the right one higher, a gap below the left one: a point or a
// rectangle goes to the monitor holding (most of) it, else to the nearest one.
TEST(HeadlessMonitors, PointsAndRectanglesGoToTheirMonitorElseTheNearest) {
  HeadlessBackend backend(200, 100);
  const Rect left{0, 0, 1024, 768};
  const Rect right{1024, -200, 2304, 824};
  backend.SetMonitors({left, right});
  EXPECT_EQ(backend.PrimaryScreen(), left);
  struct PointCase {
    Point p;
    Rect monitor;
  };
  for (const PointCase& c : std::vector<PointCase>{{{0, 0}, left},
                                                   {{1023, 767}, left},
                                                   {{1024, 0}, right},
                                                   {{1100, -150}, right},
                                                   {{500, 800}, left},       // below the left one
                                                   {{1000, 820}, right},     // nearer the right one's bottom
                                                   {{-50, -300}, left},      // off both, up left
                                                   {{3000, 900}, right}}) {  // off both, down right
    EXPECT_EQ(backend.MonitorAt(c.p), c.monitor) << c.p.x << "," << c.p.y;
  }
  struct RectCase {
    Rect r;
    Rect monitor;
  };
  for (const RectCase& c : std::vector<RectCase>{{{1000, 10, 1100, 30}, right},       // more on the right
                                                 {{950, 10, 1050, 30}, left},         // more on the left
                                                 {{100, 780, 300, 800}, left},        // in the gap
                                                 {{1200, 900, 1300, 950}, right}}) {  // below the right one
    EXPECT_EQ(backend.MonitorOf(c.r), c.monitor) << c.r.left << "," << c.r.top;
  }
  // The screen that pictures show spans them all.
  std::vector<std::uint8_t> pixel(3);
  EXPECT_TRUE(backend.CaptureScreen({2300, -200, 2301, -199}, {pixel.data(), 1, 1, 3}));
}

// --- Pictures --------------------------------------------------------------------------------

TEST_F(HeadlessBackendTest, PresentCopiesOnlyTheDirtyRectangle) {
  const WindowId window = Shown(WindowKind::Main, {0, 0, 4, 3});
  Paint(backend, window, kRed);
  std::vector<std::uint8_t> blue;
  for (int i = 0; i < 12; ++i) blue.insert(blue.end(), {255, 0, 0});
  backend.Present(window, {blue.data(), 4, 3, 12}, {1, 1, 3, 2});
  EXPECT_EQ(backend.PixelAt(window, {0, 1}), kRed);
  EXPECT_EQ(backend.PixelAt(window, {1, 1}), kBlue);
  EXPECT_EQ(backend.PixelAt(window, {2, 1}), kBlue);
  EXPECT_EQ(backend.PixelAt(window, {3, 1}), kRed);
  EXPECT_EQ(backend.PixelAt(window, {1, 0}), kRed);
  EXPECT_EQ(backend.PixelAt(window, {1, 2}), kRed);
  EXPECT_EQ(backend.PixelAt(window, {4, 0}), std::nullopt);
  EXPECT_EQ(backend.Window(window)->presentCount, 2);
  EXPECT_EQ(backend.Window(window)->lastDirty, (Rect{1, 1, 3, 2}));

  // A picture of another size starts over: what it does not present is black.
  backend.Present(window, {blue.data(), 2, 2, 6}, {0, 0, 1, 1});
  EXPECT_EQ(backend.PixelAt(window, {0, 0}), kBlue);
  EXPECT_EQ(backend.PixelAt(window, {1, 1}), (Rgb{0, 0, 0}));
}

TEST_F(HeadlessBackendTest, ScreenComposesWindowsOverTheDesktop) {
  const WindowId below = Shown(WindowKind::Main, {10, 10, 30, 30});
  Paint(backend, below, kRed);
  const WindowId above = Shown(WindowKind::Main, {20, 20, 40, 40});
  Paint(backend, above, kWhite);
  backend.SetOpacity(above, 128);
  ShapeMask mask{20, 20, std::vector<std::uint8_t>(400, 1)};
  mask.inside[5 * 20 + 5] = 0;  // screen point (25, 25)
  backend.SetShape(above, &mask);

  EXPECT_EQ(backend.ScreenPixel({5, 5}), kDesktopColor);
  EXPECT_EQ(backend.ScreenPixel({15, 15}), kRed);
  EXPECT_EQ(backend.ScreenPixel({25, 25}), kRed);                  // outside the shape
  EXPECT_EQ(backend.ScreenPixel({26, 25}), (Rgb{255, 128, 128}));  // white at 128 over red
  EXPECT_EQ(backend.ScreenPixel({35, 35}), (Rgb{192, 192, 192}));  // over the gray desktop

  std::vector<std::uint8_t> captured(4 * 2 * 3);
  ASSERT_TRUE(backend.CaptureScreen({198, 14, 202, 16}, {captured.data(), 4, 2, 12}));
  EXPECT_EQ(captured[0], kDesktopColor.b);
  EXPECT_EQ(captured[3 * 3], 0);  // x = 201 lies off the screen
  EXPECT_FALSE(backend.CaptureScreen({0, 0, 5, 2}, {captured.data(), 4, 2, 12}));

  backend.Hide(above);
  EXPECT_EQ(backend.ScreenPixel({26, 25}), kRed);
}

struct PngFile {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

#if __has_include(<png.h>)
// Reads a PNG back with libpng's own reader.
std::optional<PngFile> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  PngFile file{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  file.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, file.rgb.data(), 0, nullptr)) return std::nullopt;
  return file;
}
#else
// Without libpng (Windows) the backend writes 8-bit RGB in uncompressed deflate blocks; this reads
// exactly that and checks every chunk's CRC and the stream's Adler-32 as a decoder would.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

std::optional<PngFile> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) return std::nullopt;
  PngFile file;
  std::vector<std::uint8_t> zlib;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    if (at + 12 > bytes.size()) return std::nullopt;
    const std::size_t length = BigEndian(bytes, at);
    if (at + 12 + length > bytes.size()) return std::nullopt;
    if (Crc32(&bytes[at + 4], length + 4) != BigEndian(bytes, at + 8 + length)) return std::nullopt;
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::size_t data = at + 8;
    if (type == "IHDR") {
      if (length != 13 || bytes[data + 8] != 8 || bytes[data + 9] != 2) return std::nullopt;
      file.width = static_cast<int>(BigEndian(bytes, data));
      file.height = static_cast<int>(BigEndian(bytes, data + 4));
    } else if (type == "IDAT") {
      zlib.insert(zlib.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                  bytes.begin() + static_cast<std::ptrdiff_t>(data + length));
    } else if (type == "IEND") {
      ended = true;
    }
    at = data + length + 4;
  }
  if (zlib.size() < 6 || ((zlib[0] << 8) | zlib[1]) % 31 != 0) return std::nullopt;
  std::vector<std::uint8_t> raw;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    if (at + 5 > zlib.size() || (zlib[at] & 6) != 0) return std::nullopt;  // stored blocks only
    last = zlib[at] & 1;
    const std::size_t length = zlib[at + 1] | (zlib[at + 2] << 8);
    if ((length ^ (zlib[at + 3] | (zlib[at + 4] << 8))) != 0xFFFF || at + 5 + length > zlib.size()) return std::nullopt;
    raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5),
               zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
    at += 5 + length;
  }
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  if (at + 4 != zlib.size() || BigEndian(zlib, at) != ((b << 16) | a)) return std::nullopt;
  const std::size_t row = static_cast<std::size_t>(file.width) * 3;
  if (raw.size() != (row + 1) * static_cast<std::size_t>(file.height)) return std::nullopt;
  for (int y = 0; y < file.height; ++y) {
    const auto start = raw.begin() + static_cast<std::ptrdiff_t>((row + 1) * static_cast<std::size_t>(y));
    if (*start != 0) return std::nullopt;  // filter "none" on every row
    file.rgb.insert(file.rgb.end(), start + 1, start + 1 + static_cast<std::ptrdiff_t>(row));
  }
  return file;
}
#endif

class TempDir {
 public:
  TempDir() : path_(std::filesystem::temp_directory_path() / ("headless_png_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

TEST_F(HeadlessBackendTest, WritesWindowAndScreenAsPng) {
  TempDir dir;
  const WindowId window = Shown(WindowKind::Main, {50, 40, 53, 42});
  EXPECT_FALSE(backend.WritePng(window, dir.File("none.png")));  // nothing presented yet
  Paint(backend, window, kRed);
  std::vector<std::uint8_t> picture(3 * 2 * 3, 0);
  const std::size_t green = (1 * 3 + 1) * 3;
  picture[green] = 0;  // blue, green, red
  picture[green + 1] = 200;
  picture[green + 2] = 10;
  backend.Present(window, {picture.data(), 3, 2, 9}, {1, 1, 2, 2});

  ASSERT_TRUE(backend.WritePng(window, dir.File("window.png")));
  const auto file = ReadPng(dir.File("window.png"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->width, 3);
  EXPECT_EQ(file->height, 2);
  const std::size_t at = (1 * 3 + 1) * 3;
  EXPECT_EQ(file->rgb[at], 10);  // red first in the file
  EXPECT_EQ(file->rgb[at + 1], 200);
  EXPECT_EQ(file->rgb[at + 2], 0);
  EXPECT_EQ(file->rgb[0], 255);

  ASSERT_TRUE(backend.WriteScreenPng(dir.File("screen.png")));
  const auto screen = ReadPng(dir.File("screen.png"));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->width, 200);
  EXPECT_EQ(screen->height, 100);
  const std::size_t windowPixel = (41 * 200 + 51) * 3;
  EXPECT_EQ(screen->rgb[windowPixel], 10);
  EXPECT_EQ(screen->rgb[0], kDesktopColor.r);

  EXPECT_FALSE(backend.WritePng(window, dir.File("no/such/folder/x.png")));
  EXPECT_FALSE(backend.WritePng(999, dir.File("x.png")));
}

// --- Installation and fonts ------------------------------------------------------------------

TEST(HeadlessInstall, InstallsAndServesFonts) {
  HeadlessBackend& backend = Install(320, 240);
  EXPECT_EQ(&Current(), &backend);
  EXPECT_EQ(Current().PrimaryScreen(), (Rect{0, 0, 320, 240}));
  FontService& fonts = backend.Fonts();
  EXPECT_EQ(&fonts, &backend.Fonts());
  const FontId font = fonts.Open({.family = "MS Sans Serif", .pixelHeight = 11});
  EXPECT_GT(fonts.Metrics(font).height, 0);
  Uninstall();
}

}  // namespace
}  // namespace platform::headless
