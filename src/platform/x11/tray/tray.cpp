#include "platform/x11/tray/tray.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/x11/tray/status_notifier_item.h"
#include "platform/x11/tray/xembed_icon.h"

namespace platform::x11 {
namespace {

constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
constexpr const char* kWatcherOwnerRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'";

// A server that never says that a balloon ended (some ignore the timeout, a hung one answers
// nothing) must not keep the icon for ever: past its timeout and this grace the balloon is ended
// here, as timed out.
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

struct Tray::Icon {
  enum class Place { Registering, Item, Embedded };
  WindowId owner;
  std::uint32_t id;
  IconImage image;
  std::string tip;
  Place place = Place::Registering;
  std::unique_ptr<StatusNotifierItem> item;
  std::unique_ptr<XEmbedIcon> embed;
};

struct Tray::Notice {
  enum class State {
    WaitingForIcon,      // the icon is still being placed
    AskingCapabilities,  // whether the body may carry markup
    Notifying,           // Notify sent, no id yet
    Shown,               // the server holds it as notificationId
    Abandoned,           // ended here while Notify was under way: closed when the id comes
  };
  Tray* tray;
  WindowId owner;
  std::uint32_t id;
  std::string title;
  std::string text;
  BalloonIcon icon;
  int timeout;
  std::int64_t deadline;  // -1: none
  State state = State::WaitingForIcon;
  std::uint32_t replaces = 0;
  std::uint32_t notificationId = 0;
  BusSlot call;
};

Tray::Tray(Connection& connection, EventLoop& loop, Sink sink)
    : connection_(connection), loop_(loop), sink_(std::move(sink)), appName_(program_invocation_short_name) {
  loop_.Add(*this);
}

Tray::~Tray() {
  loop_.Remove(*this);
  // Bubbles of this program do not outlive it.
  for (const auto& notice : notices_) {
    if (notice->state == Notice::State::Shown) CloseNotification(notice->notificationId);
  }
  notices_.clear();
  icons_.clear();
  if (bus_) {
    closedMatch_.Reset();
    actionMatch_.Reset();
    watcherMatch_.Reset();
    bus_->Flush(200'000);
    bus_->Close();
  }
}

Tray::Icon* Tray::Find(WindowId owner, std::uint32_t id) {
  for (const auto& icon : icons_) {
    if (icon->owner == owner && icon->id == id) return icon.get();
  }
  return nullptr;
}

// --- Icons ----------------------------------------------------------------------------------

bool Tray::Add(WindowId owner, std::uint32_t id, const IconImage& image, const std::string& tipUtf8) {
  if (Find(owner, id)) return false;
  ConnectBus();
  auto icon = std::make_unique<Icon>();
  icon->owner = owner;
  icon->id = id;
  icon->image = image;
  icon->tip = tipUtf8;
  const bool tryItem = bus_ && watcher_ != Watcher::Absent;
  if (!(tryItem && StartItem(*icon)) && !Embed(*icon)) return false;
  icons_.push_back(std::move(icon));
  return true;
}

bool Tray::StartItem(Icon& icon) {
  std::shared_ptr<BusConnection> connection = BusConnection::OpenSession(loop_);
  if (!connection) return false;
  const std::string path = "/StatusNotifierItem/" + std::to_string(++serial_);
  icon.item = std::make_unique<StatusNotifierItem>(connection, path, appName_, icon.owner, icon.image, icon.tip);
  Icon* target = &icon;
  if (!icon.item->exported() || !icon.item->Register([this, target](StatusNotifierItem::Registration result) {
        OnRegistered(*target, static_cast<int>(result));
      })) {
    icon.item.reset();
    return false;
  }
  icon.place = Icon::Place::Registering;
  return true;
}

void Tray::OnRegistered(Icon& icon, int registration) {
  const auto result = static_cast<StatusNotifierItem::Registration>(registration);
  if (result == StatusNotifierItem::Registration::Taken) {
    watcher_ = Watcher::Present;
    icon.place = Icon::Place::Item;
    Placed(icon);
    return;
  }
  if (result == StatusNotifierItem::Registration::NoWatcher) watcher_ = Watcher::Absent;
  // Called from the item's own answer: the item goes, its connection closes right after.
  icon.item.reset();
  if (Embed(icon)) {
    Placed(icon);
    return;
  }
  // Nowhere to show it: as if refused. Its balloon, if one waits, goes with it unseen.
  RemoveIcon(icon);
}

::Window Tray::TrayManager() {
  const Atoms& atoms = connection_.atoms();
  if (!rootWatched_) {
    // A tray that starts later announces itself with a MANAGER message to the root.
    XSelectInput(connection_.display(), connection_.root(), StructureNotifyMask);
    rootWatched_ = true;
  }
  const ::Window owner = XGetSelectionOwner(connection_.display(), atoms.netSystemTraySelection);
  if (owner != manager_) WatchManager(owner);
  return owner;
}

void Tray::WatchManager(::Window manager) {
  manager_ = manager;
  // Its DestroyNotify says that the tray is gone.
  if (manager_) XSelectInput(connection_.display(), manager_, StructureNotifyMask);
}

bool Tray::Embed(Icon& icon) {
  const ::Window manager = TrayManager();
  if (!manager) return false;
  icon.embed = std::make_unique<XEmbedIcon>(connection_, icon.image, icon.tip);
  icon.embed->Dock(manager);
  icon.place = Icon::Place::Embedded;
  return true;
}

bool Tray::Modify(WindowId owner, std::uint32_t id, const IconImage& image, const std::string& tipUtf8) {
  Icon* icon = Find(owner, id);
  if (!icon) return false;
  icon->image = image;
  icon->tip = tipUtf8;
  if (icon->item) icon->item->Update(image, tipUtf8);
  if (icon->embed) icon->embed->Update(image, tipUtf8);
  return true;
}

bool Tray::Delete(WindowId owner, std::uint32_t id) {
  Icon* icon = Find(owner, id);
  if (!icon) return false;
  RemoveIcon(*icon);
  return true;
}

// The icon's balloon ends with it, unreported: the owner removed the icon itself, and a late
// report would be taken for the end of the next icon's balloon.
void Tray::RemoveIcon(Icon& icon) {
  const WindowId owner = icon.owner;
  const std::uint32_t id = icon.id;
  std::vector<Notice*> ended;
  for (const auto& notice : notices_) {
    if (notice->owner == owner && notice->id == id && notice->state != Notice::State::Abandoned) {
      ended.push_back(notice.get());
    }
  }
  for (Notice* notice : ended) EndSilently(*notice);
  std::erase_if(icons_, [&](const std::unique_ptr<Icon>& entry) { return entry.get() == &icon; });
}

void Tray::OwnerGone(WindowId owner) {
  std::vector<Icon*> gone;
  for (const auto& icon : icons_) {
    if (icon->owner == owner) gone.push_back(icon.get());
  }
  for (Icon* icon : gone) RemoveIcon(*icon);
}

bool Tray::HandleXEvent(const XEvent& event) {
  const Atoms& atoms = connection_.atoms();
  if (event.type == ClientMessage && event.xclient.window == connection_.root() &&
      event.xclient.message_type == atoms.manager && event.xclient.format == 32 &&
      static_cast<Atom>(event.xclient.data.l[1]) == atoms.netSystemTraySelection) {
    // A new tray: the docked icons move into it.
    WatchManager(static_cast<::Window>(event.xclient.data.l[2]));
    for (const auto& icon : icons_) {
      if (icon->embed && manager_) icon->embed->Dock(manager_);
    }
    return true;
  }
  if (event.type == DestroyNotify && manager_ && event.xdestroywindow.window == manager_) {
    manager_ = 0;
    for (const auto& icon : icons_) {
      if (icon->embed) icon->embed->Undock();
    }
    return true;
  }
  for (const auto& icon : icons_) {
    if (icon->embed && icon->embed->Handle(event)) return true;
  }
  return false;
}

// --- The session bus ------------------------------------------------------------------------

void Tray::ConnectBus() {
  if (bus_ && !bus_->closed()) return;
  bus_ = BusConnection::OpenSession(loop_);
  watcher_ = Watcher::Unknown;
  if (!bus_) return;
  bus_->SetOnLost([this] { OnBusLost(); });
  sd_bus* bus = bus_->bus();
  // The end of a notification is told only to the connection that asked for it.
  sd_bus_match_signal_async(bus, closedMatch_.out(), nullptr, kNotificationsPath, kNotificationsInterface,
                            "NotificationClosed", OnNotificationClosed, IgnoreMatchResult, this);
  sd_bus_match_signal_async(bus, actionMatch_.out(), nullptr, kNotificationsPath, kNotificationsInterface,
                            "ActionInvoked", OnActionInvoked, IgnoreMatchResult, this);
  // A watcher that starts later (a panel restarted) gets the items registered again.
  sd_bus_add_match_async(bus, watcherMatch_.out(), kWatcherOwnerRule, OnWatcherChanged, IgnoreMatchResult, this);
}

void Tray::OnBusLost() {
  closedMatch_.Reset();
  actionMatch_.Reset();
  watcherMatch_.Reset();
  // Called from the connection's own processing, which keeps it alive until it returns.
  bus_.reset();
  watcher_ = Watcher::Unknown;
}

int Tray::OnWatcherChanged(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Tray*>(userdata);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0 || !newOwner) return 0;
  if (!*newOwner) {
    self->watcher_ = Watcher::Absent;
    return 0;
  }
  self->watcher_ = Watcher::Present;
  for (const auto& icon : self->icons_) {
    if (icon->place == Icon::Place::Item && icon->item) {
      // The answer changes nothing: an item the new watcher refuses waits for the next one.
      icon->item->Register([](StatusNotifierItem::Registration) {});
    }
  }
  return 0;
}

// --- Balloons -------------------------------------------------------------------------------

bool Tray::Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
                   BalloonIcon icon, int timeoutMilliseconds) {
  Icon* target = Find(owner, id);
  if (!target || !bus_ || bus_->closed()) return false;

  auto notice = std::make_unique<Notice>();
  notice->tray = this;
  notice->owner = owner;
  notice->id = id;
  notice->title = titleUtf8;
  notice->text = textUtf8;
  notice->icon = icon;
  notice->timeout = timeoutMilliseconds;
  const std::int64_t timeout =
      timeoutMilliseconds > 0 ? static_cast<std::int64_t>(timeoutMilliseconds) * 1000 : kDefaultTimeoutMicroseconds;
  notice->deadline = MonotonicMicroseconds() + timeout + kGraceMicroseconds;

  // A new balloon on the same icon takes the place of the one it shows, unreported.
  std::vector<Notice*> earlier;
  for (const auto& other : notices_) {
    if (other->owner == owner && other->id == id && other->state != Notice::State::Abandoned) {
      earlier.push_back(other.get());
    }
  }
  for (Notice* other : earlier) {
    if (other->state == Notice::State::Shown) {
      notice->replaces = other->notificationId;
      Remove(*other);
    } else {
      EndSilently(*other);
    }
  }

  Notice& added = *notices_.emplace_back(std::move(notice));
  if (target->place != Icon::Place::Registering) Send(added);
  return true;
}

void Tray::Placed(Icon& icon) {
  std::vector<Notice*> waiting;
  for (const auto& notice : notices_) {
    if (notice->owner == icon.owner && notice->id == icon.id && notice->state == Notice::State::WaitingForIcon) {
      waiting.push_back(notice.get());
    }
  }
  for (Notice* notice : waiting) Send(*notice);
}

void Tray::Send(Notice& notice) {
  sd_bus* bus = bus_ ? bus_->bus() : nullptr;
  // Whether the body is read as markup decides how it is written: asked for every balloon, as
  // another server may have taken over since the last.
  if (!bus || sd_bus_call_method_async(bus, notice.call.out(), kNotificationsName, kNotificationsPath,
                                       kNotificationsInterface, "GetCapabilities", OnCapabilities, &notice, "") < 0) {
    Remove(notice);
    return;
  }
  notice.state = Notice::State::AskingCapabilities;
}

int Tray::OnCapabilities(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto& notice = *static_cast<Notice*>(userdata);
  Tray& tray = *notice.tray;
  notice.call.Reset();
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    // No notification server: the balloon is refused, silently.
    tray.Remove(notice);
    return 1;
  }
  bool markup = false;
  if (sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
    const char* capability = nullptr;
    while (sd_bus_message_read(reply, "s", &capability) > 0) {
      if (std::string_view(capability) == "body-markup") markup = true;
    }
    sd_bus_message_exit_container(reply);
  }
  tray.Notify(notice, markup);
  return 1;
}

void Tray::Notify(Notice& notice, bool markup) {
  sd_bus* bus = bus_ ? bus_->bus() : nullptr;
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

int Tray::OnNotified(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto& notice = *static_cast<Notice*>(userdata);
  Tray& tray = *notice.tray;
  notice.call.Reset();
  std::uint32_t notificationId = 0;
  if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "u", &notificationId) < 0) {
    tray.Remove(notice);
    return 1;
  }
  if (notice.state == Notice::State::Abandoned) {
    // Ended here while the server was silent: it shows now, so take it away.
    tray.CloseNotification(notificationId);
    tray.Remove(notice);
    return 1;
  }
  notice.state = Notice::State::Shown;
  notice.notificationId = notificationId;
  return 1;
}

int Tray::OnNotificationClosed(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Tray*>(userdata);
  std::uint32_t notificationId = 0, reason = 0;
  if (sd_bus_message_read(signal, "uu", &notificationId, &reason) < 0) return 0;
  for (const auto& notice : self->notices_) {
    if (notice->state == Notice::State::Shown && notice->notificationId == notificationId) {
      const WindowId owner = notice->owner;
      const std::uint32_t id = notice->id;
      self->Remove(*notice);
      self->Report(owner, id, CodeForReason(reason));
      break;
    }
  }
  return 0;
}

int Tray::OnActionInvoked(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  auto* self = static_cast<Tray*>(userdata);
  std::uint32_t notificationId = 0;
  const char* action = nullptr;
  if (sd_bus_message_read(signal, "us", &notificationId, &action) < 0 || std::string_view(action) != "default") {
    return 0;
  }
  for (const auto& notice : self->notices_) {
    if (notice->state == Notice::State::Shown && notice->notificationId == notificationId) {
      const WindowId owner = notice->owner;
      const std::uint32_t id = notice->id;
      // A server may leave the bubble up after the action; it has done its job.
      self->CloseNotification(notificationId);
      self->Remove(*notice);
      self->Report(owner, id, kTrayBalloonUserClick);
      break;
    }
  }
  return 0;
}

std::int64_t Tray::deadline() {
  std::int64_t earliest = -1;
  for (const auto& notice : notices_) {
    if (notice->deadline >= 0 && (earliest < 0 || notice->deadline < earliest)) earliest = notice->deadline;
  }
  return earliest;
}

void Tray::Dispatch(short) {
  const std::int64_t now = MonotonicMicroseconds();
  std::vector<Notice*> due;
  for (const auto& notice : notices_) {
    if (notice->deadline >= 0 && notice->deadline <= now) due.push_back(notice.get());
  }
  for (Notice* notice : due) {
    const WindowId owner = notice->owner;
    const std::uint32_t id = notice->id;
    EndSilently(*notice);
    Report(owner, id, kTrayBalloonTimeout);
  }
}

// Ends a balloon without a report: the server is told to close it, now or once it has said
// which one it is.
void Tray::EndSilently(Notice& notice) {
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
    case Notice::State::WaitingForIcon:
    case Notice::State::AskingCapabilities:
      Remove(notice);
      break;
  }
}

void Tray::Remove(Notice& notice) {
  std::erase_if(notices_, [&](const std::unique_ptr<Notice>& entry) { return entry.get() == &notice; });
}

void Tray::Report(WindowId owner, std::uint32_t id, int code) {
  Event event;
  event.type = Event::Type::TrayNotify;
  event.window = owner;
  event.trayId = id;
  event.trayCode = code;
  sink_(std::move(event));
}

void Tray::CloseNotification(std::uint32_t notificationId) {
  sd_bus* bus = bus_ ? bus_->bus() : nullptr;
  if (!bus) return;
  sd_bus_call_method_async(bus, nullptr, kNotificationsName, kNotificationsPath, kNotificationsInterface,
                           "CloseNotification", IgnoreReply, nullptr, "u", notificationId);
}

}  // namespace platform::x11
