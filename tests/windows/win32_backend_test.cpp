// The Win32 backend on a real (Wine) window system: text conversion, keys joined with their text,
// mouse and window messages turned into events, waiting, the clipboard, shapes, icons, fonts and
// the refusals of bad input.
#include "platform/win32/win32_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/gdi_font_service.h"
#include "platform/win32/icon_handle.h"
#include "platform/win32/shape_region.h"
#include "platform/win32/url_opener.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

using Type = Event::Type;

// ---- text ------------------------------------------------------------------------------------

TEST(WideText, ConvertsBothWaysAndReplacesBrokenPieces) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  };
  const Case cases[] = {
      {L"", ""},
      {L"9600", "9600"},
      {L"\u0421\u043a\u043e\u0440\u043e\u0441\u0442\u044c", "Скорость"},
      {std::wstring{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},  // U+1F600, a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(ToWide(c.utf8), c.wide);
  }
  // Lone halves, either kind, at the end or before another character.
  EXPECT_EQ(ToUtf8(std::wstring{0xD83D}), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(std::wstring{0xDE00, L'a'}),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(ToUtf8(std::wstring{0xD83D, L'a', 0xD83D}),
            "\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
  // Malformed UTF-8 becomes U+FFFD, never a lone surrogate.
  EXPECT_EQ(ToWide("a\xED\xA0\x80"
                   "b"),
            (std::wstring{L'a', 0xFFFD, 0xFFFD, 0xFFFD, L'b'}));
}

TEST(WideText, FieldsAreCutBetweenCharacters) {
  wchar_t field[4];
  CopyToField(L"abcdef", field, 4);
  EXPECT_EQ(std::wstring(field), L"abc");
  // The pair would straddle the end: it goes whole.
  CopyToField(std::wstring{L'a', L'b', 0xD83D, 0xDE00}, field, 4);
  EXPECT_EQ(std::wstring(field), L"ab");
  CopyToField(L"", field, 4);
  EXPECT_EQ(std::wstring(field), L"");
}

TEST(UrlOpener, TakesWebAndFileAddressesOnly) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"http://example.org/", true},
      {"HTTPS://example.org/a?b=c", true},
      {"file:///C:/Program%20Files/Baudora/help.html", true},
      {"", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"calc", false},
      {"javascript:alert(1)", false},
      {"shell:startup", false},
      {"-http://example.org", false},
      {"http://example.org/\r\nfoo", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
  EXPECT_FALSE(OpenUrl("C:\\Windows\\System32\\calc.exe"));
}

TEST(UrlOpener, FileAddressesBecomeLocalPaths) {
  struct Case {
    const char* url;
    const char* path;
  };
  const Case cases[] = {
      {"file:///C:/Program%20Files/Baudora/help.html", "C:\\Program Files\\Baudora\\help.html"},
      // Every byte but the unreserved ones escaped, the drive's colon and the separators too.
      {"file://C%3A%5CBaudora%5Cdoc%5C%D0%A1%D0%BF%D1%80%D0%B0%D0%B2%D0%BA%D0%B0.html",
       "C:\\Baudora\\doc\\\xD0\xA1\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0.html"},
      {"FILE://localhost/d:/a.html", "d:\\a.html"},
      {"file://server/share/a.html", "\\\\server\\share\\a.html"},
      // Not a path of this system, a control character, a broken escape kept as it is.
      {"file:///usr/share/doc/baudora/help.html", ""},
      {"file:///C:/a%0Ab.html", ""},
      {"file:///C:/a%2", "C:\\a%2"},
      {"http://example.org/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalPathFromFileUrl(c.url), c.path) << c.url;
}

// ---- pictures --------------------------------------------------------------------------------

TEST(ShapeRegion, OutsidePixelsAreNotInTheRegion) {
  // 6 x 4 with the top-left and bottom-right corners cut and a hole in the middle row.
  ShapeMask mask{6, 4, {0, 1, 1, 1, 1, 1,  //
                        1, 1, 0, 1, 1, 1,  //
                        1, 1, 1, 1, 1, 1,  //
                        1, 1, 1, 1, 1, 0}};
  HRGN region = RegionFromMask(mask);
  ASSERT_NE(region, nullptr);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      EXPECT_EQ(PtInRegion(region, x, y) != FALSE, mask.inside[y * mask.width + x] != 0) << x << "," << y;
    }
  }
  EXPECT_FALSE(PtInRegion(region, 6, 0));
  DeleteObject(region);

  // A mask shorter than its size says, and an empty one, give no region at all.
  EXPECT_EQ(RegionFromMask(ShapeMask{6, 4, std::vector<std::uint8_t>(23, 1)}), nullptr);
  EXPECT_EQ(RegionFromMask(ShapeMask{0, 4, {}}), nullptr);
  // All outside: a region with nothing in it.
  HRGN none = RegionFromMask(ShapeMask{3, 3, std::vector<std::uint8_t>(9, 0)});
  ASSERT_NE(none, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
  DeleteObject(none);
}

TEST(IconHandle, MadeFromWholePicturesOnly) {
  IconImage image{16, 16, std::vector<std::uint32_t>(256, 0xFF204080u)};
  IconHandle icon = IconFromImage(image);
  ASSERT_TRUE(icon);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon.get(), &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 16);
  EXPECT_EQ(bitmap.bmHeight, 16);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  image.argb.pop_back();
  EXPECT_FALSE(IconFromImage(image));
  EXPECT_FALSE(IconFromImage(IconImage{}));
  EXPECT_FALSE(IconFromImage(IconImage{-1, 16, {}}));
}

// ---- fonts -----------------------------------------------------------------------------------

struct Canvas {
  int width;
  int height;
  std::vector<std::uint8_t> bits;
  Canvas(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h * 3, 0xFF) {}
  MutablePixelView View() { return {bits.data(), width, height, width * 3}; }
  bool White(int x, int y) const {
    const std::uint8_t* p = &bits[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
  }
  int InkIn(const Rect& r) const {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ink += White(x, y) ? 0 : 1;
    return ink;
  }
};

TEST(GdiFontService, OpensMeasuresAndFallsBack) {
  std::unique_ptr<FontService> fonts = CreateGdiFontService();
  const FontRequest classic{"MS Sans Serif", 11};
  const FontId id = fonts->Open(classic);
  EXPECT_GT(id, 0);
  EXPECT_EQ(fonts->Open(classic), id);
  EXPECT_NE(fonts->Open(FontRequest{"MS Sans Serif", 11, true}), id);

  const FontMetrics m = fonts->Metrics(id);
  EXPECT_GT(m.ascent, 0);
  EXPECT_GE(m.descent, 0);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_GE(m.height, 11);
  EXPECT_GT(m.averageWidth, 0);
  EXPECT_GT(fonts->Advance(id, U'W'), fonts->Advance(id, U'i'));
  // A character beyond the BMP, a surrogate and a value past U+10FFFF measure as something.
  EXPECT_GE(fonts->Advance(id, U'\U0001F600'), 0);
  EXPECT_EQ(fonts->Advance(id, 0xD800), fonts->Advance(id, 0xFFFD));
  EXPECT_EQ(fonts->Advance(id, 0x110000), fonts->Advance(id, 0xFFFD));

  // A family that does not exist still gives a face that measures and draws.
  const FontId missing = fonts->Open(FontRequest{"No Such Family 1234", 13});
  EXPECT_GT(fonts->Metrics(missing).height, 0);
  EXPECT_GT(fonts->Advance(missing, U'a'), 0);
  Canvas canvas(80, 20);
  fonts->Draw(missing, U"Baud", 2, 15, 0, 0, 0, canvas.View(), {0, 0, 80, 20});
  EXPECT_GT(canvas.InkIn({0, 0, 80, 20}), 10);

  // Ids never handed out are the null font, not a crash.
  EXPECT_EQ(fonts->Metrics(-5).height, fonts->Metrics(9999).height);
  EXPECT_GT(fonts->Advance(9999, U'a'), 0);
}

TEST(GdiFontService, DrawsInTheColourInsideTheClipOnly) {
  std::unique_ptr<FontService> fonts = CreateGdiFontService();
  const FontId id = fonts->Open(FontRequest{"MS Sans Serif", 11});
  const std::u32string text = U"WWWWWWWW Скорость";

  Canvas whole(200, 30);
  fonts->Draw(id, text, 5, 20, 0xFF, 0, 0, whole.View(), {0, 0, 200, 30});
  ASSERT_GT(whole.InkIn({0, 0, 200, 30}), 50);
  // Full coverage is the colour itself.
  bool red = false;
  for (std::size_t i = 0; i < whole.bits.size(); i += 3) {
    red = red || (whole.bits[i] == 0 && whole.bits[i + 1] == 0 && whole.bits[i + 2] == 0xFF);
  }
  EXPECT_TRUE(red);

  const Rect clip{20, 12, 60, 18};
  Canvas clipped(200, 30);
  fonts->Draw(id, text, 5, 20, 0xFF, 0, 0, clipped.View(), clip);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Inside the clip the same pixels as drawn whole, outside nothing.
      const bool expected = clip.Contains({x, y}) ? whole.White(x, y) : true;
      ASSERT_EQ(clipped.White(x, y), expected) << x << "," << y;
    }
  }

  // Runs that start far away, or lie far above, draw nothing and do not overflow GDI's range.
  Canvas distant(50, 20);
  fonts->Draw(id, text, INT_MIN / 2, 15, 0, 0, 0, distant.View(), {0, 0, 50, 20});
  fonts->Draw(id, text, INT_MAX / 2, 15, 0, 0, 0, distant.View(), {0, 0, 50, 20});
  fonts->Draw(id, text, 0, INT_MIN / 2, 0, 0, 0, distant.View(), {0, 0, 50, 20});
  EXPECT_EQ(distant.InkIn({0, 0, 50, 20}), 0);
  // A run that starts far left but reaches into the target draws its tail there.
  std::u32string longRun(1000, U'W');
  const int advance = fonts->Advance(id, U'W');
  fonts->Draw(id, longRun, 25 - advance * 999, 15, 0, 0, 0, distant.View(), {0, 0, 50, 20});
  EXPECT_GT(distant.InkIn({0, 0, 50, 20}), 0);
  EXPECT_EQ(distant.InkIn({25 + advance + 2, 0, 50, 20}), 0);
  // A clip off the target, an empty target: nothing.
  fonts->Draw(id, text, 0, 15, 0, 0, 0, distant.View(), {60, 0, 90, 20});
  fonts->Draw(id, text, 0, 15, 0, 0, 0, MutablePixelView{}, {0, 0, 50, 20});
}

TEST(GdiFontService, UnderlineRunsUnderTheWholeText) {
  std::unique_ptr<FontService> fonts = CreateGdiFontService();
  const FontId plain = fonts->Open(FontRequest{"MS Sans Serif", 11});
  FontRequest underlinedRequest{"MS Sans Serif", 11};
  underlinedRequest.underline = true;
  const FontId underlined = fonts->Open(underlinedRequest);
  Canvas a(100, 24);
  Canvas b(100, 24);
  fonts->Draw(plain, U"a b c", 4, 14, 0, 0, 0, a.View(), {0, 0, 100, 24});
  fonts->Draw(underlined, U"a b c", 4, 14, 0, 0, 0, b.View(), {0, 0, 100, 24});
  // One row of the colour under the baseline, from the pen to the end of the run.
  const Rect below{0, 15, 100, 24};
  EXPECT_GT(b.InkIn(below), a.InkIn(below) + 10);
  const int end = 4 + fonts->Advance(plain, U'a') * 3 + fonts->Advance(plain, U' ') * 2;
  int row = 15;
  while (row < 24 && b.White(5, row)) ++row;
  ASSERT_LT(row, 24);
  EXPECT_EQ(b.InkIn({0, row, 100, row + 1}), end - 4);
  EXPECT_TRUE(b.White(3, row));
  EXPECT_TRUE(b.White(end, row));

  // Struck out: a row through the letters, above the baseline.
  FontRequest struckRequest{"MS Sans Serif", 11};
  struckRequest.strikeOut = true;
  Canvas c(100, 24);
  fonts->Draw(fonts->Open(struckRequest), U"   ", 4, 14, 0, 0, 0, c.View(), {0, 0, 100, 24});
  EXPECT_EQ(c.InkIn({0, 0, 100, 14}), fonts->Advance(plain, U' ') * 3);
  EXPECT_EQ(c.InkIn({0, 14, 100, 24}), 0);
}

// ---- the backend -----------------------------------------------------------------------------

class BackendTest : public testing::Test {
 protected:
  // Takes events until one of `type` for `window` (skipping others), or the deadline.
  bool NextOf(Type type, WindowId window, Event& out, int milliseconds = 2000) {
    const std::int64_t deadline = backend.NowMicroseconds() + std::int64_t{milliseconds} * 1000;
    while (backend.WaitEvent(out, deadline)) {
      if (out.type == type && out.window == window) return true;
    }
    return false;
  }
  std::vector<Event> Drain() {
    std::vector<Event> events;
    Event event;
    while (backend.WaitEvent(event, 0)) events.push_back(event);
    return events;
  }
  static std::vector<Event> Only(const std::vector<Event>& events, Type type) {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.type == type) out.push_back(e);
    return out;
  }
  HWND Handle(WindowId id) const { return backend.HandleOf(id); }
  WindowId NewWindow(WindowKind kind, const Rect& bounds) {
    const WindowId id = backend.CreateWindow(kind);
    backend.SetBounds(id, bounds);
    backend.Show(id, false);
    Drain();
    return id;
  }

  Win32Backend backend;
};

TEST_F(BackendTest, KeysCarryTheTextTheyType) {
  const WindowId id = NewWindow(WindowKind::Main, {10, 10, 110, 60});
  HWND hwnd = Handle(id);
  ASSERT_NE(hwnd, nullptr);
  // A press and its characters, as TranslateMessage would post them: one KeyDown with both.
  PostMessageW(hwnd, WM_KEYDOWN, VK_F5, 1);
  PostMessageW(hwnd, WM_CHAR, 0xD83D, 1);
  PostMessageW(hwnd, WM_CHAR, 0xDE00, 1);
  PostMessageW(hwnd, WM_KEYUP, VK_F5, 1 | (3u << 30));
  // Characters without a key: one event each, a pair joined, a lone half replaced, control
  // characters dropped.
  PostMessageW(hwnd, WM_CHAR, L'\u0416', 1);
  PostMessageW(hwnd, WM_CHAR, 0xDE00, 1);
  PostMessageW(hwnd, WM_CHAR, L'\r', 1);
  PostMessageW(hwnd, WM_CHAR, 0x7F, 1);
  PostMessageW(hwnd, WM_CHAR, L'z', 1);
  // A key that types nothing.
  PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(hwnd, WM_CHAR, L'\r', 1);
  // Unknown codes are 0.
  PostMessageW(hwnd, WM_KEYDOWN, VK_PACKET, 1);
  PostMessageW(hwnd, WM_CHAR, L'q', 1);

  std::vector<Event> keys;
  for (const Event& e : Drain())
    if (e.type == Type::KeyDown || e.type == Type::KeyUp) keys.push_back(e);
  ASSERT_EQ(keys.size(), 7u);
  EXPECT_EQ(keys[0].type, Type::KeyDown);
  EXPECT_EQ(keys[0].key, VK_F5);
  EXPECT_EQ(keys[0].text, "\xF0\x9F\x98\x80");
  EXPECT_EQ(keys[0].window, id);
  EXPECT_EQ(keys[1].type, Type::KeyUp);
  EXPECT_EQ(keys[1].key, VK_F5);
  EXPECT_EQ(keys[2].key, 0);
  EXPECT_EQ(keys[2].text, "Ж");
  EXPECT_EQ(keys[3].text, "\xEF\xBF\xBD");
  EXPECT_EQ(keys[4].text, "z");
  EXPECT_EQ(keys[5].key, kKeyReturn);
  EXPECT_EQ(keys[5].text, "");
  EXPECT_EQ(keys[6].key, 0);
  EXPECT_EQ(keys[6].text, "q");
  backend.DestroyWindow(id);
}

TEST_F(BackendTest, AltF4AsksToCloseAndTheWindowStays) {
  const WindowId id = NewWindow(WindowKind::Main, {10, 10, 110, 60});
  HWND hwnd = Handle(id);
  PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  const std::vector<Event> events = Drain();
  EXPECT_EQ(Only(events, Type::CloseRequest).size(), 2u);
  EXPECT_TRUE(Only(events, Type::KeyDown).empty());
  EXPECT_TRUE(IsWindow(hwnd));
  backend.DestroyWindow(id);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(BackendTest, MouseMessagesBecomePointerEvents) {
  const WindowId id = NewWindow(WindowKind::Main, {100, 80, 300, 200});
  HWND hwnd = Handle(id);
  ASSERT_NE(hwnd, nullptr);
  PostMessageW(hwnd, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(5, 6));
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 20));
  PostMessageW(hwnd, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(10, 20));
  PostMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(11, 20));
  PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(11, 20));
  // Left of and above the window, as during a drag.
  PostMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(-3, -4));
  PostMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(-3, -4));
  const std::vector<Event> events = Drain();

  const std::vector<Event> moves = Only(events, Type::MouseMove);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0].pos, (Point{5, 6}));
  EXPECT_EQ(moves[0].screenPos, (Point{105, 86}));
  EXPECT_EQ(moves[0].state, kShift);

  const std::vector<Event> downs = Only(events, Type::MouseDown);
  const std::vector<Event> ups = Only(events, Type::MouseUp);
  ASSERT_EQ(downs.size(), 3u);
  ASSERT_EQ(ups.size(), 3u);
  EXPECT_EQ(downs[0].button, MouseButton::Left);
  EXPECT_EQ(downs[0].state, kLeftButton | kCtrl);
  EXPECT_EQ(downs[0].clicks, 1);
  EXPECT_EQ(downs[0].screenPos, (Point{110, 100}));
  EXPECT_EQ(ups[0].state, kCtrl);
  EXPECT_EQ(downs[1].clicks, 2);
  EXPECT_EQ(downs[2].button, MouseButton::Right);
  EXPECT_EQ(downs[2].pos, (Point{-3, -4}));
  EXPECT_EQ(downs[2].screenPos, (Point{97, 76}));
  EXPECT_EQ(ups[2].button, MouseButton::Right);
  EXPECT_EQ(ups[2].state, 0u);
  // The last release gave the mouse back.
  EXPECT_EQ(GetCapture(), nullptr);
  backend.DestroyWindow(id);
}

TEST_F(BackendTest, WheelCountsWholeNotchesForTheWindowUnderThePointer) {
  const WindowId id = NewWindow(WindowKind::Main, {100, 80, 300, 200});
  HWND hwnd = Handle(id);
  const LPARAM at = MAKELPARAM(150, 120);  // screen coordinates
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), at);
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), at);
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240)), at);
  const std::vector<Event> wheels = Only(Drain(), Type::MouseWheel);
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].wheel, 1);
  EXPECT_EQ(wheels[0].pos, (Point{50, 40}));
  EXPECT_EQ(wheels[0].screenPos, (Point{150, 120}));
  EXPECT_EQ(wheels[1].wheel, -2);
  EXPECT_EQ(wheels[1].state, kShift);
  backend.DestroyWindow(id);
}

TEST_F(BackendTest, MovesAreReportedWithTheClientOrigin) {
  const WindowId id = NewWindow(WindowKind::Main, {100, 80, 300, 200});
  backend.SetBounds(id, {140, 90, 340, 210});
  Event moved;
  ASSERT_TRUE(NextOf(Type::Moved, id, moved));
  EXPECT_EQ(moved.pos, (Point{140, 90}));
  // Someone else moves it.
  SetWindowPos(Handle(id), nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(NextOf(Type::Moved, id, moved));
  EXPECT_EQ(moved.pos, (Point{50, 60}));
  backend.DestroyWindow(id);
}

TEST_F(BackendTest, GrabSendsTheMouseToThePopupAndEndsWithIt) {
  const WindowId main = NewWindow(WindowKind::Main, {100, 80, 300, 200});
  const WindowId popup = NewWindow(WindowKind::Popup, {120, 100, 180, 140});
  ASSERT_NE(Handle(popup), Handle(main));
  backend.GrabPointer(popup);
  EXPECT_EQ(GetCapture(), Handle(popup));
  // A pop-up never takes the focus.
  EXPECT_NE(GetFocus(), Handle(popup));
  backend.Hide(popup);
  EXPECT_EQ(GetCapture(), nullptr);
  backend.Show(popup, false);
  backend.GrabPointer(popup);
  backend.DestroyWindow(popup);
  EXPECT_EQ(GetCapture(), nullptr);
  backend.ReleasePointer();
  backend.DestroyWindow(main);
}

TEST_F(BackendTest, UnknownWindowsAreIgnoredAndGoneWindowsSayNothing) {
  constexpr WindowId kNever = 4242;
  backend.SetTitle(kNever, "x");
  backend.SetIcon(kNever, IconImage{});
  backend.SetBounds(kNever, {0, 0, 10, 10});
  backend.Show(kNever, true);
  backend.Hide(kNever);
  backend.SetOpacity(kNever, 3);
  backend.SetShape(kNever, nullptr);
  std::uint8_t pixel[3] = {};
  backend.Present(kNever, PixelView{pixel, 1, 1, 3}, {0, 0, 1, 1});
  backend.SetCursor(kNever, CursorShape::IBeam);
  backend.Activate(kNever);
  backend.GrabPointer(kNever);
  backend.ReleasePointer();
  backend.DestroyWindow(kNever);
  EXPECT_FALSE(backend.Tray().Add(kNever, 1, IconImage{}, "tip"));
  EXPECT_FALSE(backend.Tray().Modify(kNever, 1, IconImage{}, "tip"));
  EXPECT_FALSE(backend.Tray().Delete(kNever, 1));
  EXPECT_FALSE(backend.Tray().Balloon(kNever, 1, "t", "x", BalloonIcon::Info, 1000));

  // Events already queued for a window that goes are dropped with it: a move is queued at once.
  const WindowId id = NewWindow(WindowKind::Main, {10, 10, 110, 60});
  backend.SetBounds(id, {20, 20, 120, 70});
  backend.DestroyWindow(id);
  for (const Event& e : Drain()) EXPECT_NE(e.window, id);
  EXPECT_EQ(backend.HandleOf(id), nullptr);
}

TEST_F(BackendTest, BadPicturesAndShapesAreRefused) {
  const WindowId id = NewWindow(WindowKind::Main, {10, 10, 110, 60});
  std::uint8_t pixel[3] = {};
  backend.Present(id, PixelView{nullptr, 100, 50, 300}, {0, 0, 100, 50});
  backend.Present(id, PixelView{pixel, 100, 50, 2}, {0, 0, 100, 50});  // stride too short
  backend.Present(id, PixelView{pixel, 1, 1, 3}, {-100, -100, 100000, 100000});
  ShapeMask shortMask{100, 50, std::vector<std::uint8_t>(10, 1)};
  backend.SetShape(id, &shortMask);  // the whole rectangle again
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(Handle(id), region), ERROR);
  DeleteObject(region);
  backend.DestroyWindow(id);
}

TEST_F(BackendTest, WaitingEndsAtTheDeadlineAndNotBefore) {
  Drain();
  const std::int64_t start = backend.NowMicroseconds();
  Event event;
  EXPECT_FALSE(backend.WaitEvent(event, start + 30'000));
  EXPECT_GE(backend.NowMicroseconds(), start + 30'000);
  // A deadline in the past only looks.
  EXPECT_FALSE(backend.WaitEvent(event, start - 1'000'000));
  // A message posted from elsewhere wakes a wait for ever.
  const WindowId id = NewWindow(WindowKind::Main, {10, 10, 110, 60});
  PostMessageW(Handle(id), WM_CLOSE, 0, 0);
  ASSERT_TRUE(backend.WaitEvent(event, -1));
  EXPECT_EQ(event.type, Type::CloseRequest);
  backend.DestroyWindow(id);
}

TEST_F(BackendTest, ClipboardKeepsUnicodeAndReadsForeignBlocksSafely) {
  const std::string text = "Скорость 9600 \xF0\x9F\x98\x80";
  backend.Clipboard().SetText(text);
  EXPECT_TRUE(backend.Clipboard().MayHaveText());
  EXPECT_EQ(backend.Clipboard().Text(), text);

  // Another program's block: a lone surrogate and no terminating zero.
  auto put = [](const std::vector<wchar_t>& units) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, units.size() * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), units.data(), units.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
  };
  put({L'a', 0xD800, L'b', L'c'});
  // Wine ends such a block itself, over its last unit; Windows leaves it as it is.
  const std::string unended = backend.Clipboard().Text();
  EXPECT_TRUE(unended ==
                  "a\xEF\xBF\xBD"
                  "bc" ||
              unended ==
                  "a\xEF\xBF\xBD"
                  "b")
      << unended;
  put({L'x', L'\0', L'y'});
  EXPECT_EQ(backend.Clipboard().Text(), "x");

  // A huge text goes through whole.
  const std::string big(2'000'000, 'q');
  backend.Clipboard().SetText(big);
  EXPECT_EQ(backend.Clipboard().Text().size(), big.size());

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(backend.Clipboard().MayHaveText());
  EXPECT_EQ(backend.Clipboard().Text(), "");
}

TEST_F(BackendTest, ThePresentedPictureIsOnTheScreenOutsideTheShapeIsNot) {
  const Rect bounds{200, 150, 240, 180};
  const WindowId id = NewWindow(WindowKind::Main, bounds);
  std::vector<std::uint8_t> picture(40 * 30 * 3);
  for (std::size_t i = 0; i < picture.size(); i += 3) {
    picture[i] = 0x40;  // blue
    picture[i + 1] = 0x80;
    picture[i + 2] = 0x20;
  }
  ShapeMask mask{40, 30, std::vector<std::uint8_t>(40 * 30, 1)};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) mask.inside[y * 40 + x] = 0;
  backend.SetShape(id, &mask);
  backend.Present(id, PixelView{picture.data(), 40, 30, 120}, {0, 0, 40, 30});

  // The screen shows it once the window system has drawn it.
  std::vector<std::uint8_t> shot(40 * 30 * 3);
  const MutablePixelView view{shot.data(), 40, 30, 120};
  auto at = [&](int x, int y) {
    const std::uint8_t* p = &shot[(static_cast<std::size_t>(y) * 40 + x) * 3];
    return (p[2] << 16) | (p[1] << 8) | p[0];
  };
  const std::int64_t deadline = backend.NowMicroseconds() + 5'000'000;
  bool drawn = false;
  while (!drawn && backend.NowMicroseconds() < deadline) {
    Drain();
    ASSERT_TRUE(backend.CaptureScreen(bounds, view));
    drawn = at(20, 20) == 0x208040;
    if (!drawn) backend.Sleep(20);
  }
  ASSERT_TRUE(drawn);
  EXPECT_NE(at(1, 1), 0x208040);
  EXPECT_EQ(at(39, 29), 0x208040);

  // Off the screen entirely: black and false.
  EXPECT_FALSE(backend.CaptureScreen({-5000, -5000, -4960, -4970}, view));
  EXPECT_EQ(at(20, 20), 0);
  EXPECT_FALSE(backend.CaptureScreen(bounds, MutablePixelView{}));
  backend.DestroyWindow(id);
}

TEST_F(BackendTest, DesktopFacts) {
  const Rect screen = backend.PrimaryScreen();
  EXPECT_EQ(screen.left, 0);
  EXPECT_EQ(screen.top, 0);
  EXPECT_GT(screen.Width(), 0);
  EXPECT_GT(screen.Height(), 0);
  const int dpi = backend.ScreenDpi();
  EXPECT_GE(dpi, 48);
  EXPECT_LE(dpi, 480);
  const std::string path = backend.ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find(".exe"), std::string::npos);
  EXPECT_EQ(path[1], ':');
}

TEST_F(BackendTest, TrayRefusesWhatIsNotThere) {
  const WindowId id = NewWindow(WindowKind::Main, {10, 10, 110, 60});
  const IconImage icon{16, 16, std::vector<std::uint32_t>(256, 0xFF0000FFu)};
  EXPECT_FALSE(backend.Tray().Modify(id, 7, icon, "tip"));
  EXPECT_FALSE(backend.Tray().Balloon(id, 7, "Title", "Text", BalloonIcon::Info, 5000));
  EXPECT_FALSE(backend.Tray().Delete(id, 7));
  if (backend.Tray().Add(id, 7, icon, "Подсказка")) {
    EXPECT_FALSE(backend.Tray().Add(id, 7, icon, "again"));
    EXPECT_TRUE(backend.Tray().Modify(id, 7, IconImage{}, std::string(500, 'x')));
    backend.Tray().Balloon(id, 7, std::string(300, 't'), "", BalloonIcon::Warning, -5);
    EXPECT_TRUE(backend.Tray().Delete(id, 7));
    EXPECT_FALSE(backend.Tray().Delete(id, 7));
  }
  // A shell notice for an icon that is not there is no event.
  PostMessageW(Handle(id), Tray::kTrayMessage, 7, kTrayBalloonTimeout);
  EXPECT_TRUE(Only(Drain(), Type::TrayNotify).empty());
  backend.DestroyWindow(id);
}

// A notification area of the test's own, as Explorer behaves: it tells of a balloon once it shows
// it, and deleting an icon whose balloon shows ends that balloon with a message of its own. Its
// messages are kept back until the test hands them over, as they come after the call that caused
// them.
class ScriptedShell {
 public:
  struct Message {
    HWND window;
    WPARAM wParam;
    LPARAM lParam;
  };

  Tray::Shell AsShell() {
    return [this](DWORD message, NOTIFYICONDATAW* data) { return Call(message, *data); };
  }
  // The number the shell knows the last added icon by.
  UINT LastAdded() const { return lastAdded_; }
  // The messages sent so far, taken.
  std::vector<Message> Take() { return std::exchange(sent_, {}); }

 private:
  struct Icon {
    HWND window;
    UINT id;
    bool balloonShown;
  };

  BOOL Call(DWORD message, const NOTIFYICONDATAW& data) {
    auto it = std::find_if(icons_.begin(), icons_.end(),
                           [&](const Icon& icon) { return icon.window == data.hWnd && icon.id == data.uID; });
    switch (message) {
      case NIM_ADD:
        if (it != icons_.end()) return FALSE;
        icons_.push_back({data.hWnd, data.uID, false});
        lastAdded_ = data.uID;
        return TRUE;
      case NIM_MODIFY:
        if (it == icons_.end()) return FALSE;
        if ((data.uFlags & NIF_INFO) != 0) {
          const bool shows = data.szInfo[0] != L'\0';
          if (shows) Send(*it, kTrayBalloonShow);
          if (!shows && it->balloonShown) Send(*it, kTrayBalloonHide);
          it->balloonShown = shows;
        }
        return TRUE;
      case NIM_DELETE:
        if (it == icons_.end()) return FALSE;
        if (it->balloonShown) Send(*it, kTrayBalloonHide);
        icons_.erase(it);
        return TRUE;
      default:
        return FALSE;
    }
  }
  void Send(const Icon& icon, int code) { sent_.push_back({icon.window, icon.id, code}); }

  std::vector<Icon> icons_;
  std::vector<Message> sent_;
  UINT lastAdded_ = 0;
};

class TrayTest : public BackendTest {
 protected:
  void SetUp() override { owner = NewWindow(WindowKind::Main, {10, 10, 110, 60}); }
  void TearDown() override { backend.DestroyWindow(owner); }
  // Hands the shell's messages to the tray at `now`.
  void Deliver(std::vector<ScriptedShell::Message> messages, std::int64_t now = 0) {
    for (const ScriptedShell::Message& m : messages) {
      tray.HandleMessage(owner, Tray::kTrayMessage, m.wParam, m.lParam, now, queue);
    }
  }

  const IconImage icon{16, 16, std::vector<std::uint32_t>(256, 0xFF0000FFu)};
  WindowId owner = 0;
  ScriptedShell shell;
  Tray tray{[this](WindowId window) { return Handle(window); }, [] { return std::int64_t{0}; }, shell.AsShell()};
  std::deque<Event> queue;
};

// A balloon no shell ends is given up after the classic shell's longest time and some grace, and
// reported as timed out; a reported end leaves nothing to give up.
TEST_F(TrayTest, BalloonsTheShellNeverEndsAreGivenUp) {
  ASSERT_TRUE(tray.Add(owner, Handle(owner), 3, icon, "tip"));
  EXPECT_EQ(tray.Deadline(), -1);
  ASSERT_TRUE(tray.Balloon(owner, 3, "Title", "Text", BalloonIcon::Info, 60'000, 1'000));
  const std::int64_t due = 1'000 + Tray::kMaxShownMicroseconds + Tray::kGraceMicroseconds;
  EXPECT_EQ(tray.Deadline(), due);
  tray.Expire(due - 1, queue);
  EXPECT_TRUE(queue.empty());
  // Shown late: the time counts from the showing.
  Deliver(shell.Take(), 5'000'000);
  EXPECT_EQ(tray.Deadline(), 5'000'000 + Tray::kMaxShownMicroseconds + Tray::kGraceMicroseconds);
  tray.Expire(tray.Deadline(), queue);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].trayCode, kTrayBalloonShow);
  EXPECT_EQ(queue[1].type, Type::TrayNotify);
  EXPECT_EQ(queue[1].window, owner);
  EXPECT_EQ(queue[1].trayId, 3u);
  EXPECT_EQ(queue[1].trayCode, kTrayBalloonTimeout);
  EXPECT_EQ(tray.Deadline(), -1);
  shell.Take();  // the take-down's own end, reported already
  queue.clear();
  ASSERT_TRUE(tray.Balloon(owner, 3, "Title", "Text", BalloonIcon::None, 0, 0));
  EXPECT_EQ(tray.Deadline(), Tray::kMinShownMicroseconds + Tray::kGraceMicroseconds);
  shell.Take();
  tray.HandleMessage(owner, Tray::kTrayMessage, shell.LastAdded(), kTrayBalloonUserClick, 1, queue);
  EXPECT_EQ(tray.Deadline(), -1);
  tray.Expire(INT64_MAX, queue);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].trayCode, kTrayBalloonUserClick);
  EXPECT_TRUE(tray.Delete(owner, 3));
}

// About a second time: the icon with the first balloon is deleted and added again with a new
// balloon. The shell's end of the first balloon comes after that, however it ended; it is not
// the fresh icon's, whose balloon is still waited for and reports its own end.
TEST_F(TrayTest, ALateEndOfADeletedIconsBalloonLeavesTheFreshIconAlone) {
  for (const int lateCode : {kTrayBalloonHide, kTrayBalloonTimeout, kTrayBalloonUserClick}) {
    SCOPED_TRACE(lateCode);
    ASSERT_TRUE(tray.Add(owner, Handle(owner), 3, icon, "tip"));
    ASSERT_TRUE(tray.Balloon(owner, 3, "О программе", "first", BalloonIcon::Info, 10'000, 0));
    Deliver(shell.Take());
    const UINT first = shell.LastAdded();

    ASSERT_TRUE(tray.Delete(owner, 3));
    ASSERT_TRUE(tray.Add(owner, Handle(owner), 3, icon, "tip"));
    ASSERT_TRUE(tray.Balloon(owner, 3, "О программе", "second", BalloonIcon::Info, 10'000, 0));
    EXPECT_NE(shell.LastAdded(), first) << "the shell cannot tell the old icon from the new";
    std::vector<ScriptedShell::Message> late = shell.Take();
    // Explorer tells the deleted icon's end as a hide; a timeout or a click may have been on its way.
    ASSERT_FALSE(late.empty());
    late.front().lParam = lateCode;
    queue.clear();
    Deliver(late);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].trayCode, kTrayBalloonShow);
    EXPECT_GE(tray.Deadline(), 0) << "the fresh balloon is no longer waited for";

    tray.HandleMessage(owner, Tray::kTrayMessage, shell.LastAdded(), kTrayBalloonUserClick, 0, queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[1].trayId, 3u);
    EXPECT_EQ(queue[1].trayCode, kTrayBalloonUserClick);
    EXPECT_EQ(tray.Deadline(), -1);
    EXPECT_TRUE(tray.Delete(owner, 3));
    shell.Take();
  }
}

// The shell's numbers are its own: a message with the program's id, or with a number that no icon
// has, says nothing.
TEST_F(TrayTest, OnlyTheShellsNumbersAreHeard) {
  ASSERT_TRUE(tray.Add(owner, Handle(owner), 3, icon, "tip"));
  ASSERT_TRUE(tray.Balloon(owner, 3, "Title", "Text", BalloonIcon::Info, 10'000, 0));
  shell.Take();
  for (const WPARAM stranger : {WPARAM{0}, WPARAM{shell.LastAdded()} + 1, (WPARAM{1} << 32) | shell.LastAdded()}) {
    tray.HandleMessage(owner, Tray::kTrayMessage, stranger, kTrayBalloonTimeout, 0, queue);
  }
  EXPECT_TRUE(queue.empty());
  EXPECT_GE(tray.Deadline(), 0);
  EXPECT_TRUE(tray.Delete(owner, 3));
}

}  // namespace
}  // namespace platform::win32
