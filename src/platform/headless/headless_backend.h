// An in-memory backend for tests: a virtual screen and clock, input injected by the test, and a
// record of everything the program asks of the desktop. Nothing blocks and nothing is random.
// The fade-in runs entirely inside the form's creation: the records of opacities and shows over
// time, and the hooks run at each pause and each opacity, are how a test watches it.
//
// Pointer events are routed as a display server does: to the window holding the pointer grab,
// else to the window a button was pressed in while any button is held, else to the topmost
// visible window whose bounds and shape contain the point. Key events go to the focused window.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_services.h"

namespace platform::headless {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What the screen shows where no window is.
inline constexpr Rgb kDesktopColor{0x80, 0x80, 0x80};

struct HeadlessWindow {
  WindowKind kind = WindowKind::Main;
  Rect bounds;
  bool visible = false;
  std::uint8_t opacity = 255;
  std::optional<ShapeMask> shape;  // none: the whole rectangle
  std::string title;
  IconImage icon;
  CursorShape cursor = CursorShape::Arrow;
  // The last presented picture, three bytes a pixel (blue, green, red) without padding. Each
  // Present copies only its dirty rectangle into it; a change of size starts over in black.
  std::vector<std::uint8_t> picture;
  int pictureWidth = 0;
  int pictureHeight = 0;
  int presentCount = 0;
  Rect lastDirty;
  // How often the program asked to move or resize it (SetBounds calls).
  int boundsRequests = 0;
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(int screenWidth = 1024, int screenHeight = 768);
  ~HeadlessBackend() override;

  // --- Backend --------------------------------------------------------------------------------
  WindowId CreateWindow(WindowKind kind) override;
  void DestroyWindow(WindowId window) override;
  void SetTitle(WindowId window, const std::string& utf8) override;
  void SetIcon(WindowId window, const IconImage& icon) override;
  void SetBounds(WindowId window, const Rect& screenRect) override;
  void Show(WindowId window, bool activate) override;
  void Hide(WindowId window) override;
  void SetOpacity(WindowId window, std::uint8_t alpha) override;
  void SetShape(WindowId window, const ShapeMask* mask) override;
  void Present(WindowId window, const PixelView& picture, const Rect& dirty) override;
  void SetCursor(WindowId window, CursorShape shape) override;
  void Activate(WindowId window) override;
  void GrabPointer(WindowId window) override;
  void ReleasePointer() override;

  std::vector<Rect> Monitors() override { return monitors_; }
  Point CursorPos() override;
  bool CaptureScreen(const Rect& area, const MutablePixelView& target) override;
  int ScreenDpi() override { return screenDpi_; }

  std::int64_t NowMicroseconds() override;
  void Sleep(int milliseconds) override;
  // Never blocks: with nothing queued it moves the clock to a future deadline and returns false.
  bool WaitEvent(Event& out, std::int64_t deadlineMicroseconds) override;

  HeadlessClipboard& Clipboard() override { return clipboard_; }
  bool OpenUrl(const std::string& utf8) override;
  void Beep() override;
  std::string ProgramPath() override { return programPath_; }

  // Its calls are recorded: Tray().Calls().
  HeadlessTray& Tray() override { return tray_; }
  HeadlessAccessibility& Accessibility() override { return accessibility_; }

  // The platform's fonts (FreeType, or GDI on Windows), opened on first use.
  FontService& Fonts() override;

  // --- Input, as a user would give it --------------------------------------------------------
  // `modifiers` are kShift, kCtrl and kAlt; the button bits of Event::state come from the
  // buttons held. Presses count double clicks like the X11 backend: the same button on the same
  // window within kDoubleClickMicroseconds (on the virtual clock) and kDoubleClickDistance.
  static constexpr std::int64_t kDoubleClickMicroseconds = 500'000;
  static constexpr int kDoubleClickDistance = 4;
  void MouseDown(Point screen, MouseButton button, unsigned modifiers = 0);
  void MouseUp(Point screen, MouseButton button, unsigned modifiers = 0);
  void MouseMove(Point screen, unsigned modifiers = 0);
  // Notches, positive away from the user.
  void Wheel(Point screen, int notches, unsigned modifiers = 0);
  // Move, press and release.
  void Click(Point screen, MouseButton button = MouseButton::Left, unsigned modifiers = 0);
  void KeyDown(int key, std::string text = {}, unsigned modifiers = 0);
  void KeyUp(int key, unsigned modifiers = 0);
  // A KeyDown carrying each character (and a KeyUp after it). Letters and digits get their
  // key codes, "\r" or "\n" is Return, "\t" Tab, "\b" Back space; other characters key 0.
  void TypeText(const std::string& utf8);
  // Someone else moves the window, as the window manager does for an Alt+drag: it goes to
  // `origin` (its client area's top-left) at once and the program hears Event::Moved.
  void MoveByWindowManager(WindowId window, Point origin);
  void RequestClose(WindowId window);
  // Another program takes the keyboard (Alt+Tab, a new window of its own): the focused window
  // hears FocusOut. A pointer grab stays until the program lets it go, as on a display server.
  void FocusAnotherProgram();
  // The window manager takes the window off the screen (iconifies it): it loses the focus and
  // the program hears Event::Hidden.
  void HideByWindowManager(WindowId window);
  void PostTrayNotify(WindowId owner, std::uint32_t id, int code);
  // The window went to a monitor of `dpi` (WM_DPICHANGED on Windows); the system suggests the
  // client area `suggested`. ScreenDpi stays what it was: it is the resolution at start.
  void ChangeDpi(WindowId window, int dpi, const Rect& suggested);
  // Any other event, as it is.
  void Post(const Event& event);

  // --- Desktop settings ------------------------------------------------------------------------
  // Replaces the one monitor the backend starts with, the primary first (ignored when empty). The
  // screen that pictures and captures show becomes the smallest rectangle around them all.
  void SetMonitors(std::vector<Rect> monitors);
  // What ScreenDpi and ProgramPath answer; 96 and empty until set.
  void SetScreenDpi(int dpi) { screenDpi_ = dpi; }
  void SetProgramPath(std::string path) { programPath_ = std::move(path); }

  // --- Clock -----------------------------------------------------------------------------------
  void Advance(std::int64_t microseconds);
  int SleepCount() const { return sleepCount_; }

  // --- Hooks -----------------------------------------------------------------------------------
  // Runs after every Sleep with the number of that Sleep (1 for the first).
  std::function<void(int sleepNumber)> onSleep;
  // Runs after every SetOpacity.
  std::function<void(WindowId window, std::uint8_t alpha)> onOpacity;

  // --- What the program did --------------------------------------------------------------------
  const HeadlessWindow* Window(WindowId window) const;
  // Every existing window, the bottom one first.
  const std::vector<WindowId>& ZOrder() const { return zOrder_; }
  // The visible window that a click at this point would reach (no grab considered); 0: none.
  WindowId WindowAt(Point screen) const;
  WindowId FocusedWindow() const { return focus_; }
  WindowId PointerGrabWindow() const { return grab_; }
  std::size_t PendingEvents() const { return queue_.size(); }
  // A pixel of a window's last picture, in client coordinates.
  std::optional<Rgb> PixelAt(WindowId window, Point client) const;
  // What the screen shows at this point: the windows over the desktop, blended by opacity.
  Rgb ScreenPixel(Point screen) const;

  // The opacities set on one window, in order; how often it was shown. Kept past the window.
  std::vector<int> OpacitiesOf(WindowId window) const;
  int ShowCountOf(WindowId window) const;
  // Forgets these two records so far, releasing their memory.
  void ClearRecords() {
    opacityCalls_ = std::vector<WindowCall>();
    showHideCalls_ = std::vector<WindowCall>();
  }

  int BeepCount() const { return beepCount_; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
  // Forgets the recorded addresses (a long session clicks the link many times).
  void ClearOpenedUrls() { openedUrls_ = std::vector<std::string>(); }
  void SetOpenUrlResult(bool result) { openUrlResult_ = result; }

  // --- Pictures --------------------------------------------------------------------------------
  // 24-bit RGB PNG files. False when there is nothing to write or the file cannot be written.
  bool WritePng(WindowId window, const std::string& path) const;
  bool WriteScreenPng(const std::string& path) const;

 private:
  HeadlessWindow* Find(WindowId window);
  const HeadlessWindow* Find(WindowId window) const;
  void Raise(WindowId window);
  bool Inside(const HeadlessWindow& window, Point screen) const;
  void Compose(const Rect& area, std::uint8_t* bgr, int stride) const;

  // The window that gets a pointer event at `screen`, or 0.
  WindowId PointerTarget(Point screen) const;
  // Moves the cursor and tells the window it left, when the pointer goes elsewhere.
  void MovePointer(Point screen);
  // A pointer event whose state holds the modifiers and the buttons held now.
  Event PointerEvent(Event::Type type, unsigned modifiers) const;
  void PostPointer(Event event, WindowId target, Point screen);
  // Event::Moved with the window's place now.
  void PostMoved(WindowId window);
  void SetFocus(WindowId window);
  void Forget(WindowId window);

  Rect screen_;
  std::vector<Rect> monitors_;
  std::int64_t now_ = 0;
  int sleepCount_ = 0;
  std::deque<Event> queue_;

  std::map<WindowId, HeadlessWindow> windows_;
  std::vector<WindowId> zOrder_;
  WindowId nextId_ = 1;
  WindowId focus_ = 0;
  WindowId grab_ = 0;

  Point cursor_;
  unsigned buttons_ = 0;        // StateBits of the buttons held
  WindowId pressedWindow_ = 0;  // takes the pointer while a button is held
  WindowId hoverWindow_ = 0;    // the window the pointer was last over
  struct LastPress {
    WindowId window = 0;
    MouseButton button = MouseButton::None;
    Point screen;
    std::int64_t time = 0;
    bool armed = false;  // the last press was a first click
  } lastPress_;

  struct WindowCall {
    WindowId window = 0;
    int value = 0;  // the opacity for SetOpacity; 1 for Show, 0 for Hide
  };
  std::vector<WindowCall> opacityCalls_;
  std::vector<WindowCall> showHideCalls_;

  HeadlessClipboard clipboard_;
  int beepCount_ = 0;
  std::vector<std::string> openedUrls_;
  bool openUrlResult_ = true;
  HeadlessTray tray_{[this](WindowId window) { return Find(window) != nullptr; }};
  HeadlessAccessibility accessibility_;

  std::unique_ptr<FontService> fonts_;
  int screenDpi_ = 96;
  std::string programPath_;
};

// Creates a headless backend, installs it as the current one and returns it.
HeadlessBackend& Install(int screenWidth = 1024, int screenHeight = 768);

}  // namespace platform::headless
