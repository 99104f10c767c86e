#include "platform/x11/clipboard.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <string_view>

#include "platform/x11/event_loop.h"
#include "runtime/utf8.h"

namespace platform::x11 {
namespace {

constexpr std::int64_t kAnswerTimeoutMicroseconds = 1'000'000;
// A whole transfer, however many chunks an incremental owner sends: one that never finishes, or
// floods, must not hold the GUI for longer or fill the memory.
constexpr std::int64_t kTransferTimeoutMicroseconds = 3'000'000;
constexpr std::size_t kMaxTransferBytes = 16u << 20;

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char c : latin1) utf8::Append(out, static_cast<unsigned char>(c));
  return out;
}

// Characters outside Latin-1, and malformed pieces, become '?'.
std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  utf8::ForEach(text, [&](char32_t code) { out += code <= 0xFF ? static_cast<char>(code) : '?'; });
  return out;
}

}  // namespace

Clipboard::Clipboard(Connection& connection) : connection_(connection), display_(connection.display()) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_, connection_.root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                          CWEventMask, &attributes);
}

Clipboard::~Clipboard() { XDestroyWindow(display_, window_); }

// A real server time for selection requests (ICCCM asks for one, not CurrentTime): the last
// event's, or else the time of a property change made to learn it.
Time Clipboard::Timestamp() {
  if (connection_.lastTime() != CurrentTime) return connection_.lastTime();
  const Atom property = connection_.atoms().timestampProperty;
  const unsigned char nothing = 0;
  XChangeProperty(display_, window_, property, XA_STRING, 8, PropModeAppend, &nothing, 0);
  const std::int64_t deadline = MonotonicMicroseconds() + kAnswerTimeoutMicroseconds;
  XEvent event;
  while (WaitForEvent(PropertyNotify, event, deadline)) {
    if (event.xproperty.atom == property) {
      connection_.NoteTime(event.xproperty.time);
      return event.xproperty.time;
    }
  }
  return CurrentTime;
}

void Clipboard::SetText(const std::string& utf8) {
  text_ = utf8;
  const Time time = Timestamp();
  const Atom clipboard = connection_.atoms().clipboard;
  XSetSelectionOwner(display_, clipboard, window_, time);
  owned_ = XGetSelectionOwner(display_, clipboard) == window_;
  ownedSince_ = time;
}

bool Clipboard::MayHaveText() {
  const ::Window owner = XGetSelectionOwner(display_, connection_.atoms().clipboard);
  if (owner == kNone) return false;
  if (owner == window_ && owned_) return !text_.empty();
  return true;
}

std::string Clipboard::Text() {
  const Atom clipboard = connection_.atoms().clipboard;
  const ::Window owner = XGetSelectionOwner(display_, clipboard);
  if (owner == kNone) return {};
  if (owner == window_ && owned_) return text_;
  std::string text;
  const Outcome utf8 = Convert(connection_.atoms().utf8String, text);
  if (utf8 == Outcome::Received) return text;
  // An owner that did not answer in time is not asked a second time.
  if (utf8 == Outcome::Refused && Convert(XA_STRING, text) == Outcome::Received) {
    return Latin1ToUtf8(text);
  }
  return {};
}

bool Clipboard::WaitForEvent(int type, XEvent& event, std::int64_t deadlineMicroseconds) {
  for (;;) {
    // Takes only this kind of event for our window; everything else stays queued in order.
    if (XCheckTypedWindowEvent(display_, window_, type, &event)) return true;
    const std::int64_t left = deadlineMicroseconds - MonotonicMicroseconds();
    if (left <= 0) return false;
    pollfd connection{connection_.fd(), POLLIN, 0};
    poll(&connection, 1, static_cast<int>((left + 999) / 1000));
  }
}

Clipboard::Outcome Clipboard::Convert(Atom target, std::string& out) {
  const Atoms& atoms = connection_.atoms();
  XDeleteProperty(display_, window_, atoms.transferProperty);
  XConvertSelection(display_, atoms.clipboard, target, atoms.transferProperty, window_, Timestamp());
  const std::int64_t start = MonotonicMicroseconds();
  XEvent event;
  do {
    // Late answers to an earlier request that timed out are skipped.
    if (!WaitForEvent(SelectionNotify, event, start + kAnswerTimeoutMicroseconds)) return Outcome::NoAnswer;
  } while (event.xselection.selection != atoms.clipboard || event.xselection.target != target);
  if (event.xselection.property == kNone) return Outcome::Refused;

  Atom type = kNone;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window_, atoms.transferProperty, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success) {
    return Outcome::Refused;
  }
  const bool incremental = type == atoms.incr;
  const bool ok = type != kNone && format == 8;
  if (ok && data) out.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  // Deleting the INCR property (done above) tells the owner to send the first chunk.
  if (incremental) {
    return ReadIncrementally(out, start + kTransferTimeoutMicroseconds) ? Outcome::Received : Outcome::NoAnswer;
  }
  return ok ? Outcome::Received : Outcome::Refused;
}

bool Clipboard::ReadIncrementally(std::string& out, std::int64_t transferDeadline) {
  const Atom property = connection_.atoms().transferProperty;
  out.clear();
  for (;;) {
    const std::int64_t deadline = std::min(MonotonicMicroseconds() + kAnswerTimeoutMicroseconds, transferDeadline);
    XEvent event;
    do {
      if (!WaitForEvent(PropertyNotify, event, deadline)) return false;
    } while (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue);
    Atom type = kNone;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window_, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success) {
      return false;
    }
    if (data) {
      if (format == 8) out.append(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    if (out.size() > kMaxTransferBytes) {
      out.clear();
      return false;
    }
    // No property at all: a stale notice from before the chunk came; wait for the next one.
    if (type == kNone) continue;
    if (count == 0) return true;  // an empty chunk ends the transfer
  }
}

bool Clipboard::Handle(const XEvent& event) {
  if (event.type == SelectionRequest && event.xselectionrequest.owner == window_) {
    Answer(event.xselectionrequest);
    return true;
  }
  if (event.type == SelectionClear && event.xselectionclear.window == window_) {
    if (event.xselectionclear.selection == connection_.atoms().clipboard) {
      owned_ = false;
      text_.clear();
    }
    return true;
  }
  return false;
}

void Clipboard::Answer(const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = kNone;
  // Obsolete requestors name no property: the target's name is used.
  const Atom property = request.property == kNone ? request.target : request.property;
  const bool current = owned_ && request.selection == connection_.atoms().clipboard &&
                       (request.time == CurrentTime || ownedSince_ == CurrentTime || request.time >= ownedSince_);
  if (current && WriteTarget(request.requestor, request.target, property)) reply.xselection.property = property;
  XSendEvent(display_, request.requestor, False, 0, &reply);
}

bool Clipboard::WriteTarget(::Window requestor, Atom target, Atom property) {
  const Atoms& atoms = connection_.atoms();
  if (target == atoms.targets) {
    Atom offered[] = {atoms.targets, atoms.utf8String, atoms.text, XA_STRING, atoms.timestamp};
    XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), 5);
    return true;
  }
  if (target == atoms.timestamp) {
    unsigned long time = ownedSince_;
    XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&time), 1);
    return true;
  }
  std::string data;
  Atom type = kNone;
  if (target == atoms.utf8String || target == atoms.text) {
    data = text_;
    type = atoms.utf8String;
  } else if (target == XA_STRING) {
    data = Utf8ToLatin1(text_);
    type = XA_STRING;
  } else {
    return false;
  }
  // One request carries it, or it is refused: no INCR for texts this big.
  long words = XExtendedMaxRequestSize(display_);
  if (words == 0) words = XMaxRequestSize(display_);
  if (static_cast<long>(data.size()) > words * 4 - 1024) return false;
  XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  return true;
}

}  // namespace platform::x11
