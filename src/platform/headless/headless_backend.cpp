/*
 * Keeps a whole desktop in memory, with windows, their stacking, keyboard focus, a pointer,
 * monitors and a clock, so that a program can run and be looked at without a display. What the
 * program asks for changes this state at once, while simulated input and the reports that follow
 * from it go into one queue that WaitEvent empties from the front. The stacking list and the
 * window table must hold the same ids, since painting and hit testing look up each listed id
 * without a check. Time moves only when the program sleeps or waits, or when Advance is called.
 * Pictures of the screen are composed afresh from the stored window pictures on request.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/headless/headless_fonts.h"
#include "platform/headless/png_writer.h"
#include "runtime/utf8.h"

namespace platform::headless {
namespace {

// Limits what a caller may pass as modifiers: button bits in an event's state come from buttons_
// alone.
constexpr unsigned kModifierBits = kShift | kCtrl | kAlt;

std::uint8_t Blend(std::uint8_t over, std::uint8_t under, unsigned alpha) {
  // Adding 127 rounds to the nearest value, and the ends are exact: alpha 255 gives `over`, alpha
  // 0 gives `under`. With 200 over 100 at alpha 128 the sum is 38300, plus 127 is 38427, which
  // divides to 150.
  return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

// Splits UTF-8 into characters; each malformed piece stands alone.
std::vector<std::string> Characters(std::string_view utf8) {
  std::vector<std::string> out;
  while (!utf8.empty()) {
    // The loop needs a length of at least 1 for text that is not empty, or it would not end.
    const std::size_t length = utf8::DecodeFirst(utf8).length;
    out.emplace_back(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace

// The screen starts as a single monitor. monitors_ copies screen_, so screen_ has to be declared
// before it in the class.
HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : screen_{0, 0, screenWidth, screenHeight}, monitors_{screen_} {}

HeadlessBackend::~HeadlessBackend() = default;

HeadlessWindow* HeadlessBackend::Find(WindowId window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessWindow* HeadlessBackend::Find(WindowId window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessWindow* HeadlessBackend::Window(WindowId window) const { return Find(window); }

// --- Windows ------------------------------------------------------------------------------------

WindowId HeadlessBackend::CreateWindow(WindowKind kind) {
  const WindowId id = nextId_++;
  // The table entry must exist before Raise, which looks the window up to learn its kind. Raise
  // then moves a new main window from the end of the list to below the pop-ups.
  windows_[id].kind = kind;
  zOrder_.push_back(id);
  Raise(id);
  return id;
}

void HeadlessBackend::DestroyWindow(WindowId window) {
  if (!Find(window)) return;
  Forget(window);
  tray_.OwnerGone(window);
  windows_.erase(window);
  // Must go together with the erase from windows_: WindowAt, Compose and Raise dereference what
  // Find returns for each id in this list.
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
  // A real backend drops what it can no longer deliver.
  std::erase_if(queue_, [window](const Event& event) { return event.window == window; });
}

// Whatever pointed at a window that goes away or out of sight lets go of it, without events:
// the window can no longer take them.
void HeadlessBackend::Forget(WindowId window) {
  if (focus_ == window) focus_ = 0;
  if (grab_ == window) grab_ = 0;
  // If a button is still held, PointerTarget now answers 0, so the rest of the drag reaches nobody
  // until the last button is up, unless a window has the grab.
  if (pressedWindow_ == window) pressedWindow_ = 0;
  if (hoverWindow_ == window) hoverWindow_ = 0;
}

void HeadlessBackend::SetTitle(WindowId window, const std::string& utf8) {
  if (auto* w = Find(window)) w->title = utf8;
}

void HeadlessBackend::SetIcon(WindowId window, const IconImage& icon) {
  if (auto* w = Find(window)) w->icon = icon;
}

// The window is there at once. As a display server does, the move of a shown window is then
// reported, after whatever input was queued before it (and is relative to the old place).
void HeadlessBackend::SetBounds(WindowId window, const Rect& screenRect) {
  auto* w = Find(window);
  if (!w) return;
  // Only the top left corner counts as a move. Going from {0,0,100,100} to {0,0,200,100} stores
  // the new size but queues nothing.
  const bool moved = screenRect.left != w->bounds.left || screenRect.top != w->bounds.top;
  w->bounds = screenRect;
  ++w->boundsRequests;
  if (moved && w->visible) PostMoved(window);
}

// The window must exist, as the callers have checked. The position is in screen coordinates and is
// read now, so each queued event keeps the place of its own move.
void HeadlessBackend::PostMoved(WindowId window) {
  const auto* w = Find(window);
  Event event;
  event.type = Event::Type::Moved;
  event.window = window;
  event.pos = {w->bounds.left, w->bounds.top};
  queue_.push_back(std::move(event));
}

// Pop-ups stay above every main window; a window shown goes to the top of its layer.
void HeadlessBackend::Raise(WindowId window) {
  const HeadlessWindow* raised = Find(window);
  if (!raised) return;
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
  auto at = zOrder_.end();
  // The list runs from bottom to top, so a main window goes in just before the first pop-up. With
  // main windows 1 and 2 and pop-up 3 as [1, 2, 3], raising 1 gives [2, 1, 3]; a pop-up goes to
  // the end.
  if (raised->kind == WindowKind::Main) {
    at = std::find_if(zOrder_.begin(), zOrder_.end(),
                      [this](WindowId id) { return Find(id)->kind == WindowKind::Popup; });
  }
  zOrder_.insert(at, window);
}

void HeadlessBackend::Show(WindowId window, bool activate) {
  // Recorded before the lookup, so calls for an unknown or already shown window appear in the
  // record too.
  showHideCalls_.push_back({window, 1});
  auto* w = Find(window);
  if (!w) return;
  w->visible = true;
  Raise(window);
  // Has to follow `visible = true`, because Activate refuses a hidden window.
  if (activate) Activate(window);
}

void HeadlessBackend::Hide(WindowId window) {
  showHideCalls_.push_back({window, 0});
  auto* w = Find(window);
  if (!w || !w->visible) return;
  w->visible = false;
  // Comes before Forget, which clears focus_ silently: after it, SetFocus(0) would see no change
  // and the FocusOut event would be lost.
  if (focus_ == window) SetFocus(0);
  Forget(window);
}

void HeadlessBackend::SetOpacity(WindowId window, std::uint8_t alpha) {
  opacityCalls_.push_back({window, alpha});
  if (auto* w = Find(window)) w->opacity = alpha;
  // Called last, so the hook already finds the new opacity in the window and in the record. It
  // runs for unknown windows as well.
  if (onOpacity) onOpacity(window, alpha);
}

void HeadlessBackend::SetShape(WindowId window, const ShapeMask* mask) {
  auto* w = Find(window);
  if (!w) return;
  // The mask is copied, so the caller's may go away afterwards. Null makes the window a full
  // rectangle again.
  if (mask) {
    w->shape = *mask;
  } else {
    w->shape.reset();
  }
}

void HeadlessBackend::Present(WindowId window, const PixelView& picture, const Rect& dirty) {
  auto* w = Find(window);
  if (!w || !picture.bits || picture.width <= 0 || picture.height <= 0) return;
  // A picture of a new size starts out black and only `dirty` is copied into it, so the first call
  // at that size must cover the whole picture for all of it to show.
  if (w->pictureWidth != picture.width || w->pictureHeight != picture.height) {
    w->pictureWidth = picture.width;
    w->pictureHeight = picture.height;
    w->picture.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3, 0);
  }
  // Keeps the copy inside both buffers. An empty result copies no rows, yet the call still counts
  // as a present.
  const Rect area = dirty.Intersect({0, 0, picture.width, picture.height});
  for (int y = area.top; y < area.bottom; ++y) {
    // The source steps by its own stride, while the stored copy has no padding: a picture 5 pixels
    // wide may come with 16 bytes a row but is kept with 15.
    const std::uint8_t* src = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride + area.left * 3;
    std::uint8_t* dst = w->picture.data() + (static_cast<std::size_t>(y) * picture.width + area.left) * 3;
    std::copy(src, src + area.Width() * 3, dst);
  }
  ++w->presentCount;
  w->lastDirty = area;
}

void HeadlessBackend::SetCursor(WindowId window, CursorShape shape) {
  if (auto* w = Find(window)) w->cursor = shape;
}

void HeadlessBackend::SetFocus(WindowId window) {
  // Focusing the same window again queues nothing. On a real change the old window's FocusOut is
  // queued before the new one's FocusIn; with 0 on either side, that side gets no event.
  if (window == focus_) return;
  if (focus_ != 0) {
    Event out;
    out.type = Event::Type::FocusOut;
    out.window = focus_;
    queue_.push_back(out);
  }
  focus_ = window;
  if (window != 0) {
    Event in;
    in.type = Event::Type::FocusIn;
    in.window = window;
    queue_.push_back(in);
  }
}

void HeadlessBackend::FocusAnotherProgram() { SetFocus(0); }

// Unlike Hide, this is not the program's own doing, so the window is told with a Hidden event,
// queued after any FocusOut. It is not added to the show and hide record.
void HeadlessBackend::HideByWindowManager(WindowId window) {
  auto* w = Find(window);
  if (!w || !w->visible) return;
  w->visible = false;
  if (focus_ == window) SetFocus(0);
  Forget(window);
  Event out;
  out.type = Event::Type::Hidden;
  out.window = window;
  queue_.push_back(out);
}

// Only a shown main window can take the keyboard, as on a real display.
void HeadlessBackend::Activate(WindowId window) {
  const auto* w = Find(window);
  if (!w || !w->visible || w->kind != WindowKind::Main) return;
  SetFocus(window);
}

void HeadlessBackend::GrabPointer(WindowId window) {
  const auto* w = Find(window);
  // A request for a hidden or unknown window leaves an earlier grab as it was.
  if (w && w->visible) grab_ = window;
}

void HeadlessBackend::ReleasePointer() { grab_ = 0; }

// --- Screen ---------------------------------------------------------------------------------------

void HeadlessBackend::SetMonitors(std::vector<Rect> monitors) {
  // An empty list is ignored, which keeps the old screen. Otherwise the screen is the rectangle
  // around all monitors: {0,0,100,100} and {100,0,200,50} give {0,0,200,100}, including a corner
  // that no monitor covers.
  if (monitors.empty()) return;
  Rect all;
  for (const Rect& m : monitors) all = all.Union(m);
  screen_ = all;
  monitors_ = std::move(monitors);
}

Point HeadlessBackend::CursorPos() { return cursor_; }

bool HeadlessBackend::Inside(const HeadlessWindow& window, Point screen) const {
  if (!window.bounds.Contains(screen)) return false;
  if (!window.shape) return true;
  const ShapeMask& mask = *window.shape;
  const int x = screen.x - window.bounds.left;
  const int y = screen.y - window.bounds.top;
  // x and y cannot be negative after the bounds test. A window part beyond a smaller mask, or
  // beyond the end of its data, counts as outside.
  if (x >= mask.width || y >= mask.height) return false;
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + x;
  return at < mask.inside.size() && mask.inside[at] != 0;
}

WindowId HeadlessBackend::WindowAt(Point screen) const {
  // Walks from the top of the stack down, so the first hit is the one in front. Opacity plays no
  // part: a window at opacity 0 still takes the pointer.
  for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
    const HeadlessWindow& w = *Find(*it);
    if (w.visible && Inside(w, screen)) return *it;
  }
  return 0;
}

// The desktop, then each shown window from the bottom up: its picture where its shape lets it
// through, blended by its opacity. Outside the screen stays black.
void HeadlessBackend::Compose(const Rect& area, std::uint8_t* bgr, int stride) const {
  // `bgr` starts at the top left corner of `area`, not of the screen, hence the subtractions
  // below. Every pixel is set first, since the blending reads what is already there.
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = bgr + static_cast<std::ptrdiff_t>(y - area.top) * stride;
    for (int x = area.left; x < area.right; ++x) {
      std::uint8_t* px = row + (x - area.left) * 3;
      const bool onScreen = screen_.Contains({x, y});
      px[0] = onScreen ? kDesktopColor.b : 0;
      px[1] = onScreen ? kDesktopColor.g : 0;
      px[2] = onScreen ? kDesktopColor.r : 0;
    }
  }
  const Rect visibleArea = area.Intersect(screen_);
  for (WindowId id : zOrder_) {
    const HeadlessWindow& w = *Find(id);
    if (!w.visible || w.picture.empty()) continue;
    // Clips to both the window and its picture. A picture smaller than its window leaves the rest
    // showing what lies below, and a larger one is cut off.
    const Rect drawn = visibleArea.Intersect(w.bounds).Intersect(
        Rect{0, 0, w.pictureWidth, w.pictureHeight}.Offset(w.bounds.left, w.bounds.top));
    for (int y = drawn.top; y < drawn.bottom; ++y) {
      std::uint8_t* row = bgr + static_cast<std::ptrdiff_t>(y - area.top) * stride;
      for (int x = drawn.left; x < drawn.right; ++x) {
        if (!Inside(w, {x, y})) continue;
        // Screen position to picture position: in a window whose left edge is at 50, screen x 60
        // reads column 10.
        const std::uint8_t* src =
            w.picture.data() + (static_cast<std::size_t>(y - w.bounds.top) * static_cast<std::size_t>(w.pictureWidth) +
                                (x - w.bounds.left)) *
                                   3;
        std::uint8_t* px = row + (x - area.left) * 3;
        for (int c = 0; c < 3; ++c) px[c] = Blend(src[c], px[c], w.opacity);
      }
    }
  }
}

bool HeadlessBackend::CaptureScreen(const Rect& area, const MutablePixelView& target) {
  // The target must match the area exactly, as nothing is scaled. On refusal it is left untouched.
  if (!target.bits || area.Empty() || target.width != area.Width() || target.height != area.Height() ||
      target.stride < target.width * 3) {
    return false;
  }
  Compose(area, target.bits, target.stride);
  return true;
}

Rgb HeadlessBackend::ScreenPixel(Point screen) const {
  // Composes an area of one pixel, then turns blue, green, red into the order of Rgb.
  std::uint8_t bgr[3];
  Compose({screen.x, screen.y, screen.x + 1, screen.y + 1}, bgr, 3);
  return {bgr[2], bgr[1], bgr[0]};
}

std::optional<Rgb> HeadlessBackend::PixelAt(WindowId window, Point client) const {
  // Reads the picture last presented, without shape, opacity, visibility or windows in front;
  // ScreenPixel takes these into account.
  const auto* w = Find(window);
  if (!w || client.x < 0 || client.y < 0 || client.x >= w->pictureWidth || client.y >= w->pictureHeight) {
    return std::nullopt;
  }
  const std::uint8_t* px =
      w->picture.data() +
      (static_cast<std::size_t>(client.y) * static_cast<std::size_t>(w->pictureWidth) + client.x) * 3;
  return Rgb{px[2], px[1], px[0]};
}

// --- Time and waiting -----------------------------------------------------------------------------

std::int64_t HeadlessBackend::NowMicroseconds() { return now_; }

void HeadlessBackend::Sleep(int milliseconds) {
  ++sleepCount_;
  // No real time passes; 5 milliseconds add 5000 to the clock. Zero or less adds nothing but is
  // still counted, and the hook runs after the clock has moved.
  if (milliseconds > 0) now_ += std::int64_t{milliseconds} * 1000;
  if (onSleep) onSleep(sleepCount_);
}

void HeadlessBackend::Advance(std::int64_t microseconds) {
  if (microseconds > 0) now_ += microseconds;
}

bool HeadlessBackend::WaitEvent(Event& out, std::int64_t deadlineMicroseconds) {
  // A queued event is handed over without moving the clock, even when the deadline has passed.
  // When the result is false, `out` is unchanged.
  if (!queue_.empty()) {
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  // Nobody will type while the program waits: time jumps to the deadline instead of passing.
  if (deadlineMicroseconds > now_) now_ = deadlineMicroseconds;
  return false;
}

// --- Desktop services -----------------------------------------------------------------------------

bool HeadlessBackend::OpenUrl(const std::string& utf8) {
  // The address is only recorded; the answer is whatever openUrlResult_ holds.
  openedUrls_.push_back(utf8);
  return openUrlResult_;
}

void HeadlessBackend::Beep() { ++beepCount_; }

// --- Fonts ----------------------------------------------------------------------------------------

FontService& HeadlessBackend::Fonts() {
  // Made on first use and kept, so later calls return the same service.
  if (!fonts_) fonts_ = CreateHeadlessFonts();
  return *fonts_;
}

// --- Input ----------------------------------------------------------------------------------------

WindowId HeadlessBackend::PointerTarget(Point screen) const {
  // The order matters: a grab wins over a held button, and a held button over the window under the
  // pointer.
  if (grab_) return grab_;
  // While a button is held the pressed window keeps the pointer, even when that is the desktop.
  if (buttons_) return pressedWindow_;
  return WindowAt(screen);
}

Event HeadlessBackend::PointerEvent(Event::Type type, unsigned modifiers) const {
  Event event;
  event.type = type;
  // Takes buttons_ as it is now, so callers must change it first: a MouseDown event includes its
  // own button, a MouseUp event does not.
  event.state = (modifiers & kModifierBits) | buttons_;
  return event;
}

// Events that reach no window (the desktop) are dropped.
void HeadlessBackend::PostPointer(Event event, WindowId target, Point screen) {
  const auto* w = Find(target);
  if (!w) return;
  event.window = target;
  // Relative to where the window is now, and not limited to it: during a grab or drag, pointer x
  // 90 over a window at left 100 gives -10.
  event.pos = {screen.x - w->bounds.left, screen.y - w->bounds.top};
  event.screenPos = screen;
  queue_.push_back(std::move(event));
}

void HeadlessBackend::MovePointer(Point screen) {
  cursor_ = screen;
  // A grab or a held button keeps the pointer with its window; the crossing waits for the end.
  if (grab_ || buttons_) return;
  const WindowId under = WindowAt(screen);
  // Leaving is reported to the old window only; the newly entered one gets no event of its own
  // here.
  if (hoverWindow_ && hoverWindow_ != under)
    PostPointer(PointerEvent(Event::Type::MouseLeave, 0), hoverWindow_, screen);
  hoverWindow_ = under;
}

void HeadlessBackend::MouseDown(Point screen, MouseButton button, unsigned modifiers) {
  const unsigned bit = StateBitOf(button);
  // A second press of a button already held is ignored, as is a button that has no state bit.
  if (!bit || (buttons_ & bit)) return;
  // Must run before the bit is set, as MovePointer stops early while a button is held. The old
  // hover window thus gets its MouseLeave ahead of this press.
  MovePointer(screen);
  // Only the first button chooses the window. Further buttons pressed during the drag go to the
  // same one, wherever the pointer is, unless there is a grab.
  if (!buttons_) pressedWindow_ = grab_ ? grab_ : WindowAt(screen);
  buttons_ |= bit;
  const WindowId target = PointerTarget(screen);

  int clicks = 1;
  const bool again = lastPress_.armed && lastPress_.window == target && lastPress_.button == button &&
                     now_ - lastPress_.time <= kDoubleClickMicroseconds &&
                     std::abs(screen.x - lastPress_.screen.x) <= kDoubleClickDistance &&
                     std::abs(screen.y - lastPress_.screen.y) <= kDoubleClickDistance;
  if (again) clicks = 2;
  // A double click disarms the next comparison, so four quick presses on one spot count 1, 2, 1, 2
  // and a third press is not another double click.
  lastPress_ = {target, button, screen, now_, !again};

  Event event = PointerEvent(Event::Type::MouseDown, modifiers);
  event.button = button;
  event.clicks = clicks;
  PostPointer(std::move(event), target, screen);
}

void HeadlessBackend::MouseUp(Point screen, MouseButton button, unsigned modifiers) {
  const unsigned bit = StateBitOf(button);
  if (!(buttons_ & bit)) return;
  cursor_ = screen;
  // Found before the bit is cleared, so the release goes to the window that had the press even
  // when the pointer has left it.
  const WindowId target = PointerTarget(screen);
  buttons_ &= ~bit;
  Event event = PointerEvent(Event::Type::MouseUp, modifiers);
  event.button = button;
  PostPointer(std::move(event), target, screen);
  if (!buttons_) {
    pressedWindow_ = 0;
    // Catches up on the crossing held back during the drag: a MouseLeave, if due, follows the
    // MouseUp. Under a grab it still waits.
    MovePointer(screen);
  }
}

void HeadlessBackend::MouseMove(Point screen, unsigned modifiers) {
  // Comes first so that the window being left hears of it before the new one gets the move.
  MovePointer(screen);
  PostPointer(PointerEvent(Event::Type::MouseMove, modifiers), PointerTarget(screen), screen);
}

void HeadlessBackend::Wheel(Point screen, int notches, unsigned modifiers) {
  MovePointer(screen);
  Event event = PointerEvent(Event::Type::MouseWheel, modifiers);
  event.wheel = notches;
  PostPointer(std::move(event), PointerTarget(screen), screen);
}

void HeadlessBackend::Click(Point screen, MouseButton button, unsigned modifiers) {
  // Input does not move the clock, so two calls in a row on the same spot and window make a double
  // click unless time is advanced past kDoubleClickMicroseconds in between.
  MouseMove(screen, modifiers);
  MouseDown(screen, button, modifiers);
  MouseUp(screen, button, modifiers);
}

void HeadlessBackend::KeyDown(int key, std::string text, unsigned modifiers) {
  // Keys go to the window that has the focus now, not when the event is read. Without focus they
  // are dropped.
  if (!focus_) return;
  Event event;
  event.type = Event::Type::KeyDown;
  event.window = focus_;
  event.key = key;
  event.text = std::move(text);
  event.state = (modifiers & kModifierBits) | buttons_;
  queue_.push_back(std::move(event));
}

void HeadlessBackend::KeyUp(int key, unsigned modifiers) {
  if (!focus_) return;
  Event event;
  event.type = Event::Type::KeyUp;
  event.window = focus_;
  event.key = key;
  event.state = (modifiers & kModifierBits) | buttons_;
  queue_.push_back(std::move(event));
}

void HeadlessBackend::TypeText(const std::string& utf8) {
  for (const std::string& ch : Characters(utf8)) {
    int key = 0;
    unsigned modifiers = 0;
    bool newline = false;
    // Characters longer than a byte, and ASCII ones not listed here such as '!', keep key 0 and
    // are carried by their text alone.
    if (ch.size() == 1) {
      const char c = ch[0];
      if (c >= 'a' && c <= 'z') {
        // Both cases of a letter share the capital's code: 'q' is 113 - 97 + 65 = 81, the code of
        // 'Q'. Only the capital adds kShift.
        key = c - 'a' + 'A';
      } else if (c >= 'A' && c <= 'Z') {
        key = c;
        modifiers = kShift;
      } else if (c >= '0' && c <= '9') {
        key = c;
      } else if (c == ' ') {
        key = kKeySpace;
      } else if (c == '\r' || c == '\n') {
        key = kKeyReturn;
        newline = true;
      } else if (c == '\t') {
        key = kKeyTab;
      } else if (c == '\b') {
        key = kKeyBack;
      }
    }
    // Either line ending is sent as a carriage return in the text. A "\r\n" pair therefore types
    // Return twice.
    KeyDown(key, newline ? std::string(1, '\r') : ch, modifiers);
    KeyUp(key, modifiers);
  }
}

void HeadlessBackend::MoveByWindowManager(WindowId window, Point origin) {
  auto* w = Find(window);
  if (!w) return;
  // The new rectangle is complete before it is assigned, so Width and Height still read the old
  // bounds and the size is kept.
  w->bounds = {origin.x, origin.y, origin.x + w->bounds.Width(), origin.y + w->bounds.Height()};
  // Unlike SetBounds, this reports even a hidden window or an unchanged place, and does not count
  // as a bounds request.
  PostMoved(window);
}

void HeadlessBackend::RequestClose(WindowId window) {
  // Only asks: the window stays until the program destroys it.
  if (!Find(window)) return;
  Event event;
  event.type = Event::Type::CloseRequest;
  event.window = window;
  queue_.push_back(std::move(event));
}

void HeadlessBackend::PostTrayNotify(WindowId owner, std::uint32_t id, int code) {
  if (!Find(owner)) return;
  Event event;
  event.type = Event::Type::TrayNotify;
  event.window = owner;
  event.trayId = id;
  event.trayCode = code;
  queue_.push_back(std::move(event));
}

void HeadlessBackend::ChangeDpi(WindowId window, int dpi, const Rect& suggested) {
  if (!Find(window)) return;
  Event event;
  event.type = Event::Type::DpiChanged;
  event.window = window;
  event.dpi = dpi;
  // The suggested rectangle just travels with the event; the window keeps its bounds until the
  // program sets them.
  event.area = suggested;
  queue_.push_back(std::move(event));
}

// Queued as given, without checking that the window exists or filling in any field.
void HeadlessBackend::Post(const Event& event) { queue_.push_back(event); }

// --- Records --------------------------------------------------------------------------------------

std::vector<int> HeadlessBackend::OpacitiesOf(WindowId window) const {
  std::vector<int> out;
  // Keeps the order of the calls and repeated values, so a fade can be checked step by step.
  for (const WindowCall& call : opacityCalls_) {
    if (call.window == window) out.push_back(call.value);
  }
  return out;
}

int HeadlessBackend::ShowCountOf(WindowId window) const {
  int count = 0;
  // Show records the value 1 and Hide 0; each matching Show adds one, even if the window was
  // already visible.
  for (const WindowCall& call : showHideCalls_) count += call.window == window && call.value == 1;
  return count;
}

// --- Pictures -------------------------------------------------------------------------------------

bool HeadlessBackend::WritePng(WindowId window, const std::string& path) const {
  const auto* w = Find(window);
  // Writes the window's own picture without shape or opacity, so a hidden window can be written
  // too. Without a picture there is nothing to write.
  if (!w || w->picture.empty()) return false;
  return WriteRgbPng(path, {w->picture.data(), w->pictureWidth, w->pictureHeight, w->pictureWidth * 3});
}

bool HeadlessBackend::WriteScreenPng(const std::string& path) const {
  // Checked before the size is computed: a negative width or height would become a huge number in
  // the cast.
  if (screen_.Empty()) return false;
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(screen_.Width()) * static_cast<std::size_t>(screen_.Height()) *
                                3);
  Compose(screen_, bgr.data(), screen_.Width() * 3);
  return WriteRgbPng(path, {bgr.data(), screen_.Width(), screen_.Height(), screen_.Width() * 3});
}

HeadlessBackend& Install(int screenWidth, int screenHeight) {
  auto backend = std::make_unique<HeadlessBackend>(screenWidth, screenHeight);
  // Taken before the pointer is moved away, since `backend` is null afterwards. The platform owns
  // the object from then on, so the returned reference is good only while it is kept there.
  HeadlessBackend& installed = *backend;
  platform::Install(std::move(backend));
  return installed;
}

}  // namespace platform::headless
