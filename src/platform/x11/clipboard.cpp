#include "platform/x11/clipboard.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/x11/event_loop.h"
#include "runtime/utf8.h"

namespace platform::x11 {
namespace {

constexpr std::int64_t kAnswerTimeoutMicroseconds = 1'000'000;
// A whole transfer, however many chunks an incremental owner sends: one that never finishes, or
// floods, must not hold the GUI for longer or fill the memory.
constexpr std::int64_t kTransferTimeoutMicroseconds = 3'000'000;
constexpr std::size_t kMaxTransferBytes = 16u << 20;
// How long the program may linger at exit for a clipboard manager to take its text.
constexpr std::int64_t kHandOverTimeoutMicroseconds = 2'000'000;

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
  clipboard_.selection = connection_.atoms().clipboard;
  primary_.selection = XA_PRIMARY;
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

Clipboard::Offer* Clipboard::OfferFor(Atom selection) {
  if (selection == clipboard_.selection) return &clipboard_;
  if (selection == primary_.selection) return &primary_;
  return nullptr;
}

void Clipboard::Own(Offer& offer, const std::string& utf8) {
  offer.text = utf8;
  const Time time = Timestamp();
  XSetSelectionOwner(display_, offer.selection, window_, time);
  offer.owned = XGetSelectionOwner(display_, offer.selection) == window_;
  offer.since = time;
}

void Clipboard::SetText(const std::string& utf8) { Own(clipboard_, utf8); }

// PRIMARY follows the selection as it is dragged: the text changes with every step, the owner
// only when the offer starts (or another program had taken it).
void Clipboard::SetSelectedText(const std::string& utf8) {
  if (utf8.empty()) {
    if (primary_.owned) XSetSelectionOwner(display_, primary_.selection, kNone, Timestamp());
    primary_.owned = false;
    primary_.text.clear();
    return;
  }
  if (primary_.owned) {
    primary_.text = utf8;
  } else {
    Own(primary_, utf8);
  }
}

bool Clipboard::MayHaveText() {
  const ::Window owner = XGetSelectionOwner(display_, clipboard_.selection);
  if (owner == kNone) return false;
  if (owner == window_ && clipboard_.owned) return !clipboard_.text.empty();
  return true;
}

std::string Clipboard::Text() { return Read(clipboard_); }

std::string Clipboard::SelectedText() { return Read(primary_); }

std::string Clipboard::Read(const Offer& offer) {
  const ::Window owner = XGetSelectionOwner(display_, offer.selection);
  if (owner == kNone) return {};
  if (owner == window_ && offer.owned) return offer.text;
  std::string text;
  const Outcome utf8 = Convert(offer.selection, connection_.atoms().utf8String, text);
  if (utf8 == Outcome::Received) return text;
  // An owner that did not answer in time is not asked a second time.
  if (utf8 == Outcome::Refused && Convert(offer.selection, XA_STRING, text) == Outcome::Received) {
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

Clipboard::Outcome Clipboard::Convert(Atom selection, Atom target, std::string& out) {
  const Atoms& atoms = connection_.atoms();
  XDeleteProperty(display_, window_, atoms.transferProperty);
  XConvertSelection(display_, selection, target, atoms.transferProperty, window_, Timestamp());
  const std::int64_t start = MonotonicMicroseconds();
  XEvent event;
  do {
    // Late answers to an earlier request that timed out are skipped.
    if (!WaitForEvent(SelectionNotify, event, start + kAnswerTimeoutMicroseconds)) return Outcome::NoAnswer;
  } while (event.xselection.selection != selection || event.xselection.target != target);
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
    if (Offer* offer = OfferFor(event.xselectionclear.selection)) {
      offer->owned = false;
      offer->text.clear();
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
  const Offer* offer = OfferFor(request.selection);
  const bool current = offer && offer->owned &&
                       (request.time == CurrentTime || offer->since == CurrentTime || request.time >= offer->since);
  const bool written = current && (request.target == connection_.atoms().multiple
                                       ? request.property != kNone && WriteMultiple(*offer, request.requestor, property)
                                       : WriteTarget(*offer, request.requestor, request.target, property));
  if (written) reply.xselection.property = property;
  XSendEvent(display_, request.requestor, False, 0, &reply);
}

bool Clipboard::WriteTarget(const Offer& offer, ::Window requestor, Atom target, Atom property) {
  const Atoms& atoms = connection_.atoms();
  if (target == atoms.targets) {
    Atom offered[] = {atoms.targets, atoms.multiple, atoms.utf8String, atoms.text, XA_STRING, atoms.timestamp};
    XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), static_cast<int>(std::size(offered)));
    return true;
  }
  if (target == atoms.timestamp) {
    unsigned long time = offer.since;
    XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&time), 1);
    return true;
  }
  std::string data;
  Atom type = kNone;
  if (target == atoms.utf8String || target == atoms.text) {
    data = offer.text;
    type = atoms.utf8String;
  } else if (target == XA_STRING) {
    data = Utf8ToLatin1(offer.text);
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

bool Clipboard::WriteMultiple(const Offer& offer, ::Window requestor, Atom property) {
  const Atoms& atoms = connection_.atoms();
  Atom type = kNone;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, requestor, property, 0, LONG_MAX / 4, False, atoms.atomPair, &type, &format, &count,
                         &after, &data) != Success) {
    return false;
  }
  if (!data || format != 32 || count % 2 != 0) {
    if (data) XFree(data);
    return false;
  }
  // Xlib hands 32-bit items as longs.
  std::vector<Atom> pairs(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
  XFree(data);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const Atom target = pairs[i];
    // Neither a nested MULTIPLE nor a pair without a property can be answered.
    if (target == atoms.multiple || pairs[i + 1] == kNone || !WriteTarget(offer, requestor, target, pairs[i + 1])) {
      pairs[i + 1] = kNone;
    }
  }
  XChangeProperty(display_, requestor, property, atoms.atomPair, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
  return true;
}

void Clipboard::HandOver() {
  const Atoms& atoms = connection_.atoms();
  if (!clipboard_.owned || clipboard_.text.empty()) return;
  if (XGetSelectionOwner(display_, atoms.clipboardManager) == kNone) return;
  // The targets worth keeping: the text itself, in the two encodings readers ask for.
  Atom keep[] = {atoms.utf8String, XA_STRING};
  XChangeProperty(display_, window_, atoms.transferProperty, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(keep), static_cast<int>(std::size(keep)));
  XConvertSelection(display_, atoms.clipboardManager, atoms.saveTargets, atoms.transferProperty, window_, Timestamp());
  XFlush(display_);
  const std::int64_t deadline = MonotonicMicroseconds() + kHandOverTimeoutMicroseconds;
  ::Window ours = window_;
  // Selection traffic for our window only; everything else stays queued.
  auto isSelectionEvent = [](Display*, XEvent* event, XPointer window) -> Bool {
    const int type = event->type;
    return (type == SelectionRequest || type == SelectionNotify || type == SelectionClear) &&
           event->xany.window == *reinterpret_cast<const ::Window*>(window);
  };
  for (;;) {
    XEvent event;
    if (XCheckIfEvent(display_, &event, isSelectionEvent, reinterpret_cast<XPointer>(&ours))) {
      if (event.type == SelectionNotify) {
        // Done, or refused (no property): either way nothing more will be asked.
        if (event.xselection.selection == atoms.clipboardManager && event.xselection.target == atoms.saveTargets) {
          return;
        }
        continue;
      }
      Handle(event);
      XFlush(display_);
      continue;
    }
    const std::int64_t left = deadline - MonotonicMicroseconds();
    if (left <= 0) return;
    pollfd connection{connection_.fd(), POLLIN, 0};
    poll(&connection, 1, static_cast<int>((left + 999) / 1000));
  }
}

}  // namespace platform::x11
