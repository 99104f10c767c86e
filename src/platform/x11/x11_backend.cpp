#include "platform/x11/x11_backend.h"

#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

#include "platform/x11/errors.h"
#include "platform/x11/modifier_state.h"
#include "runtime/startup_trace.h"

namespace platform {

// A program started from a terminal here writes to it already.
void ConnectStartingTerminal() {}

// gettext follows the locale (i18n::Start).
std::string InterfaceLanguage() { return {}; }

std::unique_ptr<Backend> CreateNativeBackend() {
  // One heap for the process: the font loader's thread below would otherwise get an arena of its
  // own, pages that stay for what is a one-thread program.
  mallopt(M_ARENA_MAX, 1);
  x11::Keyboard::ChooseLocale();
  // The fonts first: unless the files of the last start are still good, their configuration loads
  // while the server answers the connection.
  std::unique_ptr<FontService> fonts = CreateFreeTypeFontService(/*rememberFiles=*/true);
  std::unique_ptr<x11::Connection> connection = x11::Connection::Open();
  if (!connection) return nullptr;
  return std::make_unique<x11::X11Backend>(std::move(connection), std::move(fonts));
}

}  // namespace platform

namespace platform::x11 {

X11Backend::X11Backend(std::unique_ptr<Connection> connection, std::unique_ptr<FontService> fonts)
    : connection_(std::move(connection)),
      display_(connection_->display()),
      loop_(connection_->fd()),
      cursors_(display_),
      keyboard_(*connection_),
      clipboard_(*connection_),
      screen_(*connection_),
      urls_(loop_),
      tray_(
          *connection_, loop_, [this](Event event) { queue_.push_back(std::move(event)); },
          [this](WindowId id) { return Find(id) != nullptr; }),
      accessibility_(loop_, clipboard_),
      fonts_(std::move(fonts)) {
  // Timers fire when asked, not up to 50 µs later: a fade paces itself by 1 ms sleeps, and the
  // default slack would add to every step.
  prctl(PR_SET_TIMERSLACK, 1UL);
  // A write to a dead server must end in the I/O error handler's message, not in SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  // Requests on a window that is gone, or that another client destroyed, fail harmlessly.
  ErrorPolicy::SetLiveWindowCheck([this](XID id) {
    auto it = windows_.find(id);
    return it != windows_.end() && !it->second->destroyed();
  });

  // Whether a screen reader is on is asked here and answered in the event loop.
  accessibility_.Start();

  handlers_[KeyPress] = &X11Backend::OnKey;
  handlers_[KeyRelease] = &X11Backend::OnKey;
  handlers_[ButtonPress] = &X11Backend::OnButtonPress;
  handlers_[ButtonRelease] = &X11Backend::OnButtonRelease;
  handlers_[MotionNotify] = &X11Backend::OnMotion;
  handlers_[EnterNotify] = &X11Backend::OnCrossing;
  handlers_[LeaveNotify] = &X11Backend::OnCrossing;
  handlers_[kFocusInEvent] = &X11Backend::OnFocus;
  handlers_[kFocusOutEvent] = &X11Backend::OnFocus;
  handlers_[kExposeEvent] = &X11Backend::OnExpose;
  handlers_[ConfigureNotify] = &X11Backend::OnConfigure;
  handlers_[MapNotify] = &X11Backend::OnMap;
  handlers_[UnmapNotify] = &X11Backend::OnUnmap;
  handlers_[DestroyNotify] = &X11Backend::OnDestroy;
  handlers_[ReparentNotify] = &X11Backend::OnReparent;
  handlers_[ClientMessage] = &X11Backend::OnClientMessage;
  handlers_[SelectionRequest] = &X11Backend::OnSelection;
  handlers_[SelectionClear] = &X11Backend::OnSelection;
  handlers_[PropertyNotify] = &X11Backend::OnProperty;
  handlers_[MappingNotify] = &X11Backend::OnMapping;
}

X11Backend::~X11Backend() {
  // The copied text would go with the program: a clipboard manager keeps it.
  clipboard_.HandOver();
  for (auto& [xid, window] : windows_) keyboard_.DestroyContext(window->inputContext());
  windows_.clear();
  ErrorPolicy::SetLiveWindowCheck(nullptr);
  XSync(display_, False);
}

NativeWindow* X11Backend::Find(::Window xid) const {
  auto it = windows_.find(xid);
  return it == windows_.end() ? nullptr : it->second.get();
}

// --- Windows --------------------------------------------------------------------------------

WindowId X11Backend::CreateWindow(WindowKind kind) {
  auto window = std::make_unique<NativeWindow>(*connection_, kind);
  if (kind == WindowKind::Main && inputMethodOpen_) AttachInputContext(*window);
  const WindowId id = window->id();
  windows_[window->xid()] = std::move(window);
  return id;
}

void X11Backend::AttachInputContext(NativeWindow& window) {
  XIC context = keyboard_.CreateContext(window.xid());
  window.SetInputContext(context);
  if (!context) return;
  XSelectInput(display_, window.xid(), window.baseEventMask() | keyboard_.ContextEventMask(context));
  if (window.focused()) keyboard_.SetFocus(context, true);
}

// The first key press opens the input method and gives the main windows their contexts, before
// the press is filtered: it types, or starts a compose sequence, as every later one does.
void X11Backend::OpenInputMethod() {
  inputMethodOpen_ = true;
  if (!keyboard_.OpenInputMethod()) return;
  for (auto& [xid, window] : windows_) {
    if (window->kind() == WindowKind::Main) AttachInputContext(*window);
  }
}

void X11Backend::DestroyWindow(WindowId id) {
  NativeWindow* window = Find(id);
  if (!window) return;
  if (grab_ == window->xid()) ReleasePointer();
  tray_.OwnerGone(id);
  keyboard_.DestroyContext(window->inputContext());
  windows_.erase(window->xid());
  // Nothing of a gone window reaches the program.
  std::erase_if(queue_, [id](const Event& event) { return event.window == id; });
}

void X11Backend::SetTitle(WindowId id, const std::string& utf8) {
  if (NativeWindow* window = Find(id)) window->SetTitle(utf8);
}

void X11Backend::SetIcon(WindowId id, const IconImage& icon) {
  if (NativeWindow* window = Find(id)) window->SetIcon(icon);
}

void X11Backend::SetBounds(WindowId id, const Rect& screenRect) {
  if (NativeWindow* window = Find(id)) window->SetBounds(screenRect);
}

void X11Backend::Show(WindowId id, bool activate) {
  if (NativeWindow* window = Find(id)) window->Show(activate);
}

void X11Backend::Hide(WindowId id) {
  NativeWindow* window = Find(id);
  if (!window) return;
  // The server ends a grab when its window goes; so do we.
  if (grab_ == window->xid()) grab_ = 0;
  window->Hide();
}

void X11Backend::SetOpacity(WindowId id, std::uint8_t alpha) {
  if (NativeWindow* window = Find(id)) window->SetOpacity(alpha);
}

void X11Backend::SetShape(WindowId id, const ShapeMask* mask) {
  if (NativeWindow* window = Find(id)) window->SetShape(mask);
}

void X11Backend::Present(WindowId id, const PixelView& picture, const Rect& dirty) {
  startup_trace::Mark("first frame drawn");
  if (NativeWindow* window = Find(id)) window->Present(picture, dirty);
}

void X11Backend::SetCursor(WindowId id, CursorShape shape) {
  if (NativeWindow* window = Find(id)) window->SetCursor(cursors_.For(shape));
}

void X11Backend::Activate(WindowId id) {
  if (NativeWindow* window = Find(id)) window->Activate();
}

void X11Backend::GrabPointer(WindowId id) {
  NativeWindow* window = Find(id);
  if (!window) return;
  // The keyboard is not grabbed: keys still go to the focused main window.
  constexpr unsigned kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  int result = XGrabPointer(display_, window->xid(), True, kMask, GrabModeAsync, GrabModeAsync, kNone, kNone,
                            connection_->lastTime());
  if (result == GrabInvalidTime) {
    XGrabPointer(display_, window->xid(), True, kMask, GrabModeAsync, GrabModeAsync, kNone, kNone, CurrentTime);
  }
  // Even when another client holds the pointer, our own windows' events go to the grabber.
  grab_ = window->xid();
}

void X11Backend::ReleasePointer() {
  if (!grab_) return;
  grab_ = 0;
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
}

// --- Screen ---------------------------------------------------------------------------------

std::vector<Rect> X11Backend::Monitors() { return screen_.Monitors(); }

Point X11Backend::CursorPos() { return screen_.Pointer(); }

bool X11Backend::CaptureScreen(const Rect& area, const MutablePixelView& target) {
  return screen_.Capture(area, target);
}

// --- Time and waiting -----------------------------------------------------------------------

std::int64_t X11Backend::NowMicroseconds() { return MonotonicMicroseconds(); }

void X11Backend::Sleep(int milliseconds) {
  // What was asked before the pause (an opacity step of a fade) shows during it.
  XFlush(display_);
  if (milliseconds <= 0) return;
  const std::int64_t length = static_cast<std::int64_t>(milliseconds) * 1000;
  const std::int64_t now = MonotonicMicroseconds();
  // A run of short sleeps with a little work between them (a fade) keeps its pace: a sleep that
  // starts less than its length after the previous one ended ends that length after it, so the
  // work does not add to every step. Each step still comes at least the length after the last.
  std::int64_t until = now + length;
  if (lastSleepEnd_ >= 0 && now - lastSleepEnd_ < length) until = lastSleepEnd_ + length;
  const timespec deadline{static_cast<time_t>(until / 1'000'000), static_cast<long>(until % 1'000'000) * 1000};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
  lastSleepEnd_ = MonotonicMicroseconds();
}

bool X11Backend::WaitEvent(Event& out, std::int64_t deadlineMicroseconds) {
  for (;;) {
    if (!queue_.empty()) {
      out = std::move(queue_.front());
      queue_.pop_front();
      return true;
    }
    urls_.ReapUnwatched();
    // XPending flushes our requests and reads what the server has sent, without blocking.
    if (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == KeyPress && !inputMethodOpen_) OpenInputMethod();
      if (XFilterEvent(&event, kNone)) continue;  // the input method's
      Dispatch(event);
      continue;
    }
    std::int64_t timeout = -1;
    if (deadlineMicroseconds >= 0) {
      timeout = deadlineMicroseconds - MonotonicMicroseconds();
      if (timeout <= 0) return false;
    }
    loop_.Wait(timeout);
    // A screen reader's request ran the program (a value set, a click): its windows need painting.
    if (accessibility_.TakeChanged()) return false;
  }
}

// --- Desktop services -----------------------------------------------------------------------

bool X11Backend::OpenUrl(const std::string& utf8) { return urls_.Open(utf8); }

void X11Backend::Beep() {
  XBell(display_, 0);
  XFlush(display_);
}

// --- Event translation ----------------------------------------------------------------------

void X11Backend::Dispatch(XEvent& event) {
  // The notification area's windows and the tray's announcements.
  if (tray_.HandleXEvent(event)) return;
  // Extension events (shape notices) have no handler.
  if (event.type < 0 || event.type >= LASTEvent) return;
  if (Handler handler = handlers_[static_cast<std::size_t>(event.type)]) (this->*handler)(event);
}

NativeWindow* X11Backend::PointerTarget(::Window xid, Point screenPos, Point local, Point& pos) const {
  if (grab_) {
    if (NativeWindow* grabber = Find(grab_)) {
      pos = xid == grab_ ? local : Point{screenPos.x - grabber->origin().x, screenPos.y - grabber->origin().y};
      return grabber;
    }
  }
  pos = local;
  return Find(xid);
}

Event X11Backend::PointerEvent(Event::Type type, NativeWindow& window, Point pos, Point screenPos) const {
  Event event;
  event.type = type;
  event.window = window.id();
  event.pos = pos;
  event.screenPos = screenPos;
  return event;
}

void X11Backend::OnKey(XEvent& event) {
  XKeyEvent& key = event.xkey;
  connection_->NoteTime(key.time);
  NativeWindow* window = Find(key.window);
  if (!window) return;
  const bool press = event.type == KeyPress;
  Event out;
  out.type = press ? Event::Type::KeyDown : Event::Type::KeyUp;
  out.window = window->id();
  keyboard_.Translate(key, window->inputContext(), press, out);
  queue_.push_back(std::move(out));
}

void X11Backend::OnButtonPress(XEvent& event) {
  const XButtonEvent& button = event.xbutton;
  connection_->NoteTime(button.time);
  const Point screenPos{button.x_root, button.y_root};
  Point pos;
  NativeWindow* window = PointerTarget(button.window, screenPos, {button.x, button.y}, pos);
  if (!window) return;
  if (button.button == Button4 || button.button == Button5) {
    Event out = PointerEvent(Event::Type::MouseWheel, *window, pos, screenPos);
    out.wheel = button.button == Button4 ? 1 : -1;  // 4 rolls away from the user
    out.state = StateFromX(button.state);
    queue_.push_back(std::move(out));
    return;
  }
  const MouseButton which = ButtonFromX(button.button);
  if (which == MouseButton::None) return;  // horizontal wheel, side buttons
  Event out = PointerEvent(Event::Type::MouseDown, *window, pos, screenPos);
  out.button = which;
  out.state = StateFromX(button.state) | StateBitOf(which);
  out.clicks = clicks_.Press(window->id(), which, screenPos, button.time);
  queue_.push_back(std::move(out));
}

void X11Backend::OnButtonRelease(XEvent& event) {
  const XButtonEvent& button = event.xbutton;
  connection_->NoteTime(button.time);
  const MouseButton which = ButtonFromX(button.button);
  if (which == MouseButton::None) return;
  const Point screenPos{button.x_root, button.y_root};
  Point pos;
  NativeWindow* window = PointerTarget(button.window, screenPos, {button.x, button.y}, pos);
  if (!window) return;
  Event out = PointerEvent(Event::Type::MouseUp, *window, pos, screenPos);
  out.button = which;
  out.state = StateFromX(button.state) & ~StateBitOf(which);
  queue_.push_back(std::move(out));
}

void X11Backend::OnMotion(XEvent& event) {
  // Only the latest of a run of moves matters; a button or key event in between ends the run.
  while (XEventsQueued(display_, QueuedAfterReading) > 0) {
    XEvent next;
    XPeekEvent(display_, &next);
    if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window ||
        next.xmotion.state != event.xmotion.state) {
      break;
    }
    XNextEvent(display_, &event);
  }
  const XMotionEvent& motion = event.xmotion;
  connection_->NoteTime(motion.time);
  const Point screenPos{motion.x_root, motion.y_root};
  Point pos;
  NativeWindow* window = PointerTarget(motion.window, screenPos, {motion.x, motion.y}, pos);
  if (!window) return;
  Event out = PointerEvent(Event::Type::MouseMove, *window, pos, screenPos);
  out.state = StateFromX(motion.state);
  queue_.push_back(std::move(out));
}

// One MouseLeave each time the pointer goes out, whether by moving, by a grab taking it
// elsewhere, or at the end of a drag that had left already (which X reports twice).
void X11Backend::OnCrossing(XEvent& event) {
  const XCrossingEvent& crossing = event.xcrossing;
  connection_->NoteTime(crossing.time);
  if (crossing.detail == NotifyInferior) return;  // to or from a child: still inside
  NativeWindow* window = Find(crossing.window);
  if (!window) return;
  const bool entered = event.type == EnterNotify;
  // The arrow is made when the pointer first comes, not with the window: a window under the
  // pointer when it maps gets this entry too.
  if (entered && !window->cursor()) window->SetCursor(cursors_.For(CursorShape::Arrow));
  if (!window->OnPointerInside(entered) || entered) return;
  Event out =
      PointerEvent(Event::Type::MouseLeave, *window, {crossing.x, crossing.y}, {crossing.x_root, crossing.y_root});
  out.state = StateFromX(crossing.state);
  queue_.push_back(std::move(out));
}

void X11Backend::OnFocus(XEvent& event) {
  const XFocusChangeEvent& focus = event.xfocus;
  // Keyboard grabs (a window manager's switcher) and pointer-root focus are no real change.
  if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return;
  if (focus.detail == NotifyPointer || focus.detail == NotifyPointerRoot || focus.detail == NotifyDetailNone) return;
  NativeWindow* window = Find(focus.window);
  if (!window) return;
  const bool focused = event.type == kFocusInEvent;
  if (!window->OnFocus(focused)) return;
  keyboard_.SetFocus(window->inputContext(), focused);
  Event out;
  out.type = focused ? Event::Type::FocusIn : Event::Type::FocusOut;
  out.window = window->id();
  queue_.push_back(std::move(out));
}

void X11Backend::OnExpose(XEvent& event) {
  NativeWindow* window = Find(event.xexpose.window);
  if (!window) return;
  Rect area;
  if (!window->OnExposed(event.xexpose, area)) return;
  // The program presents that part of its picture again.
  Event out;
  out.type = Event::Type::Expose;
  out.window = window->id();
  out.area = area;
  queue_.push_back(std::move(out));
}

// Every report goes on, even one that repeats the place last asked for: requests may have been
// answered out of turn or refused, and the program follows what the server says last.
void X11Backend::OnConfigure(XEvent& event) {
  NativeWindow* window = Find(event.xconfigure.window);
  if (!window || !window->OnConfigured(event.xconfigure)) return;
  Event out;
  out.type = Event::Type::Moved;
  out.window = window->id();
  out.pos = window->origin();
  queue_.push_back(std::move(out));
}

void X11Backend::OnMap(XEvent& event) {
  if (NativeWindow* window = Find(event.xmap.window)) window->OnMapped();
}

// A main window off the screen (iconified, withdrawn, hidden by the program) is reported, so that
// what was open over it closes: the focus may not have been ours to lose.
void X11Backend::OnUnmap(XEvent& event) {
  NativeWindow* window = Find(event.xunmap.window);
  if (!window) return;
  window->OnUnmapped();
  if (grab_ == window->xid()) grab_ = 0;
  if (window->kind() != WindowKind::Main) return;
  Event out;
  out.type = Event::Type::Hidden;
  out.window = window->id();
  queue_.push_back(std::move(out));
}

// A main window destroyed by another client (a tool, a window manager) is a close request: the
// program would otherwise run on with no window and no way to end it. The window stays known
// until the program lets it go, so that nothing of it is destroyed twice.
void X11Backend::OnDestroy(XEvent& event) {
  const XDestroyWindowEvent& destroyed = event.xdestroywindow;
  if (destroyed.event != destroyed.window) return;  // a child's, reported to its parent
  NativeWindow* window = Find(destroyed.window);
  if (!window || window->destroyed()) return;
  window->OnDestroyed();
  if (grab_ == window->xid()) grab_ = 0;
  if (window->kind() != WindowKind::Main) return;
  Event out;
  out.type = Event::Type::CloseRequest;
  out.window = window->id();
  queue_.push_back(std::move(out));
}

void X11Backend::OnReparent(XEvent& event) {
  if (NativeWindow* window = Find(event.xreparent.window)) window->OnReparented(event.xreparent.parent);
}

void X11Backend::OnClientMessage(XEvent& event) {
  const XClientMessageEvent& message = event.xclient;
  const Atoms& atoms = connection_->atoms();
  if (message.message_type != atoms.wmProtocols || message.format != 32) return;
  NativeWindow* window = Find(message.window);
  if (!window) return;
  const auto protocol = static_cast<Atom>(message.data.l[0]);
  if (protocol == atoms.wmDeleteWindow) {
    connection_->NoteTime(static_cast<Time>(message.data.l[1]));
    Event out;
    out.type = Event::Type::CloseRequest;
    out.window = window->id();
    queue_.push_back(std::move(out));
  } else if (protocol == atoms.netWmPing) {
    // The window manager checks that we are alive: send the message back to the root.
    XEvent reply = event;
    reply.xclient.window = connection_->root();
    XSendEvent(display_, connection_->root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
  }
}

void X11Backend::OnSelection(XEvent& event) { clipboard_.Handle(event); }

void X11Backend::OnProperty(XEvent& event) { connection_->NoteTime(event.xproperty.time); }

void X11Backend::OnMapping(XEvent& event) { keyboard_.OnMappingChanged(event.xmapping); }

}  // namespace platform::x11
