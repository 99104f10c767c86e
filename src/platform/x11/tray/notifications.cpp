#include "platform/x11/tray/notifications.h"

#include <string_view>
#include <utility>

namespace platform::x11 {
namespace {

constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";

// A server that never says that a balloon ended (some ignore the timeout, a hung one answers
// nothing) must not keep the icon for ever: past its timeout and this grace the balloon is ended
// here, as timed out. A server that says it keeps its notices until the user acknowledges them
// (the capability "persistence": GNOME Shell ignores the timeout and keeps a banner until the
// user is active) gets no grace: the balloon is ended here once its time is up.
constexpr std::int64_t kGraceMicroseconds = 2'000'000;
// The server's own default applies when no timeout is given; ours ends it after this.
constexpr std::int64_t kDefaultTimeoutMicroseconds = 10'000'000;

// Why a notification closed (the NotificationClosed reason) and what the owner hears:
//   1 expired                          -> 0x404 balloon timed out
//   2 dismissed by the user            -> 0x403 balloon hidden
//   3 closed by a CloseNotification    -> 0x403
//   4 undefined (any other value too)  -> 0x403
// A click on the bubble invokes the "default" action (ActionInvoked), which is the user's
// click: 0x405; the NotificationClosed that follows it is not reported again.
int CodeForReason(std::uint32_t reason) { return reason == 1 ? kTrayBalloonTimeout : kTrayBalloonHide; }

std::int64_t TimeoutMicroseconds(int milliseconds) {
  return milliseconds > 0 ? static_cast<std::int64_t>(milliseconds) * 1000 : kDefaultTimeoutMicroseconds;
}

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const char* IconNameFor(BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::Info:
      return "dialog-information";
    case BalloonIcon::Warning:
      return "dialog-warning";
    case BalloonIcon::Error:
      return "dialog-error";
    case BalloonIcon::None:
      break;
  }
  return "";
}

// Replies nobody waits for still need a callback: sd-bus calls it.
int IgnoreReply(sd_bus_message*, void*, sd_bus_error*) { return 1; }

// A match the bus refused only means that its signals do not come; sd-bus's default would
// close the connection.
int IgnoreMatchResult(sd_bus_message*, void*, sd_bus_error*) { return 1; }

}  // namespace

struct Notifications::Notice {
  enum class State {
    AskingCapabilities,  // whether the body may carry markup
    Notifying,           // Notify sent, no id yet
    Shown,               // the server holds it as notificationId
    Abandoned,           // ended here while Notify was under way: closed when the id comes
  };
  Notifications* notifications;
  WindowId owner;
  std::uint32_t id;
  std::string title;
  std::string text;
  BalloonIcon icon;
  int timeout;
  std::int64_t deadline;  // -1: none
  bool kept = false;      // the server keeps it until acknowledged
  State state = State::AskingCapabilities;
  std::uint32_t replaces = 0;
  std::uint32_t notificationId = 0;
  BusSlot call;
};

Notifications::Notifications(EventLoop& loop, std::string appName, Report report)
    : loop_(loop), appName_(std::move(appName)), report_(std::move(report)) {
  loop_.Add(*this);
}

Notifications::~Notifications() { loop_.Remove(*this); }

void Notifications::SetBus(BusConnection* bus) {
  closedMatch_.Reset();
  actionMatch_.Reset();
  bus_ = bus;
  if (!Bus()) return;
  // The end of a notification is told only to the connection that asked for it.
  sd_bus_match_signal_async(Bus(), closedMatch_.out(), nullptr, kNotificationsPath, kNotificationsInterface,
                            "NotificationClosed", OnNotificationClosed, IgnoreMatchResult, this);
  sd_bus_match_signal_async(Bus(), actionMatch_.out(), nullptr, kNotificationsPath, kNotificationsInterface,
                            "ActionInvoked", OnActionInvoked, IgnoreMatchResult, this);
}

void Notifications::CloseAll() {
  for (const auto& notice : notices_) {
    if (notice->state == Notice::State::Shown) CloseNotification(notice->notificationId);
  }
  notices_.clear();
}

std::vector<Notifications::Notice*> Notifications::Of(WindowId owner, std::uint32_t id) {
  std::vector<Notice*> found;
  for (const auto& notice : notices_) {
    if (notice->owner == owner && notice->id == id && notice->state != Notice::State::Abandoned) {
      found.push_back(notice.get());
    }
  }
  return found;
}

void Notifications::Show(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
                         BalloonIcon icon, int timeoutMilliseconds) {
  auto notice = std::make_unique<Notice>();
  notice->notifications = this;
  notice->owner = owner;
  notice->id = id;
  notice->title = titleUtf8;
  notice->text = textUtf8;
  notice->icon = icon;
  notice->timeout = timeoutMilliseconds;
  notice->deadline = MonotonicMicroseconds() + TimeoutMicroseconds(timeoutMilliseconds) + kGraceMicroseconds;

  // A new balloon on the same icon takes the place of the one it shows, unreported.
  for (Notice* other : Of(owner, id)) {
    if (other->state == Notice::State::Shown) {
      notice->replaces = other->notificationId;
      Remove(*other);
    } else {
      EndSilently(*other);
    }
  }

  Send(*notices_.emplace_back(std::move(notice)));
}

void Notifications::Withdraw(WindowId owner, std::uint32_t id) {
  for (Notice* notice : Of(owner, id)) EndSilently(*notice);
}

void Notifications::OwnerGone(WindowId owner) {
  std::vector<Notice*> gone;
  for (const auto& notice : notices_) {
    if (notice->owner == owner && notice->state != Notice::State::Abandoned) gone.push_back(notice.get());
  }
  for (Notice* notice : gone) EndSilently(*notice);
}

void Notifications::Send(Notice& notice) {
  // Whether the body is read as markup decides how it is written: asked for every balloon, as
  // another server may have taken over since the last.
  if (!Bus() || sd_bus_call_method_async(Bus(), notice.call.out(), kNotificationsName, kNotificationsPath,
                                         kNotificationsInterface, "GetCapabilities", OnCapabilities, &notice, "") < 0) {
    Remove(notice);
  }
}

int Notifications::OnCapabilities(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto& notice = *static_cast<Notice*>(userdata);
  Notifications& self = *notice.notifications;
  notice.call.Reset();
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    // No notification server: the balloon is refused, silently.
    self.Remove(notice);
    return 1;
  }
  bool markup = false;
  if (sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
    const char* capability = nullptr;
    while (sd_bus_message_read(reply, "s", &capability) > 0) {
      if (std::string_view(capability) == "body-markup") markup = true;
      if (std::string_view(capability) == "persistence") notice.kept = true;
    }
    sd_bus_message_exit_container(reply);
  }
  self.Notify(notice, markup);
  return 1;
}

void Notifications::Notify(Notice& notice, bool markup) {
  sd_bus* bus = Bus();
  sd_bus_message* call = nullptr;
  if (!bus || sd_bus_message_new_method_call(bus, &call, kNotificationsName, kNotificationsPath,
                                             kNotificationsInterface, "Notify") < 0) {
    Remove(notice);
    return;
  }
  const std::string body = markup ? EscapeMarkup(notice.text) : notice.text;
  const std::int32_t expire = notice.timeout > 0 ? notice.timeout : -1;
  int r = sd_bus_message_append(call, "susss", appName_.c_str(), notice.replaces, IconNameFor(notice.icon),
                                notice.title.c_str(), body.c_str());
  // A click on the bubble invokes "default"; its label is what servers with a menu of actions list.
  if (r >= 0) r = sd_bus_message_append(call, "as", 2, "default", notice.title.c_str());
  if (r >= 0) r = sd_bus_message_append(call, "a{sv}", 1, "urgency", "y", 1);
  if (r >= 0) r = sd_bus_message_append(call, "i", expire);
  if (r >= 0) r = sd_bus_call_async(bus, notice.call.out(), call, OnNotified, &notice, 0);
  sd_bus_message_unref(call);
  if (r < 0) {
    Remove(notice);
    return;
  }
  notice.state = Notice::State::Notifying;
}

int Notifications::OnNotified(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto& notice = *static_cast<Notice*>(userdata);
  Notifications& self = *notice.notifications;
  notice.call.Reset();
  std::uint32_t notificationId = 0;
  if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "u", &notificationId) < 0) {
    self.Remove(notice);
    return 1;
  }
  if (notice.state == Notice::State::Abandoned) {
    // Ended here while the server was silent: it shows now, so take it away.
    self.CloseNotification(notificationId);
    self.Remove(notice);
    return 1;
  }
  notice.state = Notice::State::Shown;
  notice.notificationId = notificationId;
  if (notice.kept) notice.deadline = MonotonicMicroseconds() + TimeoutMicroseconds(notice.timeout);
  return 1;
}

bool Notifications::Ended(std::uint32_t notificationId, int code, bool close) {
  for (const auto& notice : notices_) {
    if (notice->state == Notice::State::Shown && notice->notificationId == notificationId) {
      const WindowId owner = notice->owner;
      const std::uint32_t id = notice->id;
      if (close) CloseNotification(notificationId);
      Remove(*notice);
      report_(owner, id, code);
      return true;
    }
  }
  return false;
}

int Notifications::OnNotificationClosed(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Notifications*>(userdata);
  std::uint32_t notificationId = 0, reason = 0;
  if (sd_bus_message_read(signal, "uu", &notificationId, &reason) < 0) return 0;
  self->Ended(notificationId, CodeForReason(reason), false);
  return 0;
}

int Notifications::OnActionInvoked(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Notifications*>(userdata);
  std::uint32_t notificationId = 0;
  const char* action = nullptr;
  if (sd_bus_message_read(signal, "us", &notificationId, &action) < 0 || std::string_view(action) != "default") {
    return 0;
  }
  // A server may leave the bubble up after the action; it has done its job.
  self->Ended(notificationId, kTrayBalloonUserClick, true);
  return 0;
}

std::int64_t Notifications::deadline() {
  std::int64_t earliest = -1;
  for (const auto& notice : notices_) {
    if (notice->deadline >= 0 && (earliest < 0 || notice->deadline < earliest)) earliest = notice->deadline;
  }
  return earliest;
}

void Notifications::Dispatch(short) {
  const std::int64_t now = MonotonicMicroseconds();
  std::vector<Notice*> due;
  for (const auto& notice : notices_) {
    if (notice->deadline >= 0 && notice->deadline <= now) due.push_back(notice.get());
  }
  for (Notice* notice : due) {
    const WindowId owner = notice->owner;
    const std::uint32_t id = notice->id;
    EndSilently(*notice);
    report_(owner, id, kTrayBalloonTimeout);
  }
}

// Ends a balloon without a report: the server is told to close it, now or once it has said
// which one it is.
void Notifications::EndSilently(Notice& notice) {
  switch (notice.state) {
    case Notice::State::Shown:
      CloseNotification(notice.notificationId);
      Remove(notice);
      break;
    case Notice::State::Notifying:
      notice.state = Notice::State::Abandoned;
      notice.deadline = -1;
      break;
    case Notice::State::Abandoned:
      break;
    case Notice::State::AskingCapabilities:
      Remove(notice);
      break;
  }
}

void Notifications::Remove(Notice& notice) {
  std::erase_if(notices_, [&](const std::unique_ptr<Notice>& entry) { return entry.get() == &notice; });
}

void Notifications::CloseNotification(std::uint32_t notificationId) {
  if (!Bus()) return;
  sd_bus_call_method_async(Bus(), nullptr, kNotificationsName, kNotificationsPath, kNotificationsInterface,
                           "CloseNotification", IgnoreReply, nullptr, "u", notificationId);
}

}  // namespace platform::x11
