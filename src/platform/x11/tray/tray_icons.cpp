/*
 * Shows each icon either as a StatusNotifierItem on a bus connection of its own or as a window
 * docked into the XEmbed tray, and keeps the list of them. Add tries the item first and embeds
 * when that cannot be started; the watcher's answer comes later and may still turn the item into
 * an embedded window or drop the icon. What is known of the two hosts is shared by all icons:
 * watcher_ follows registration answers and bus signals, manager_ follows selection lookups and X
 * events. Items are tried only after SetBus has supplied a live bus.
 */
#include "platform/x11/tray/tray_icons.h"

#include <utility>

#include "platform/x11/tray/status_notifier_item.h"
#include "platform/x11/tray/xembed_icon.h"

namespace platform::x11 {
namespace {

constexpr const char* kWatcherOwnerRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'";

// A match the bus refused only means that its signals do not come; sd-bus's default would
// close the connection.
int IgnoreMatchResult(sd_bus_message*, void*, sd_bus_error*) { return 1; }

}  // namespace

// Lives on the heap, so its address stays good while the list grows or shrinks; the registration
// callback relies on that. At most one of `item` and `embed` is set.
struct TrayIcons::Icon {
  enum class Place { Registering, Item, Embedded };
  WindowId owner;
  std::uint32_t id;
  IconImage image;
  std::string tip;
  Place place = Place::Registering;
  std::unique_ptr<StatusNotifierItem> item;
  std::unique_ptr<XEmbedIcon> embed;
};

TrayIcons::TrayIcons(Connection& connection, EventLoop& loop, std::string appName)
    : connection_(connection), loop_(loop), appName_(std::move(appName)) {}

// Defined here because destroying the list needs the complete Icon.
TrayIcons::~TrayIcons() = default;

TrayIcons::Icon* TrayIcons::Find(WindowId owner, std::uint32_t id) {
  for (const auto& icon : icons_) {
    if (icon->owner == owner && icon->id == id) return icon.get();
  }
  return nullptr;
}

// Null stops the watching. The old match is dropped first, and watcher_ returns to Unknown since
// what was learned came from the former bus. Items already shown keep their own connections.
void TrayIcons::SetBus(BusConnection* bus) {
  watcherMatch_.Reset();
  watcher_ = Watcher::Unknown;
  onBus_ = bus && bus->bus();
  // A watcher that starts later (a panel restarted) gets the items registered again.
  if (onBus_)
    sd_bus_add_match_async(bus->bus(), watcherMatch_.out(), kWatcherOwnerRule, OnWatcherChanged, IgnoreMatchResult,
                           this);
}

bool TrayIcons::Add(WindowId owner, std::uint32_t id, const IconImage& image, const std::string& tipUtf8) {
  if (Find(owner, id)) return false;
  auto icon = std::make_unique<Icon>();
  icon->owner = owner;
  icon->id = id;
  icon->image = image;
  icon->tip = tipUtf8;
  // Unknown is worth a try too: the registration itself finds out whether a watcher runs.
  const bool tryItem = onBus_ && watcher_ != Watcher::Absent;
  if (!(tryItem && StartItem(*icon)) && !Embed(*icon)) return false;
  icons_.push_back(std::move(icon));
  return true;
}

bool TrayIcons::StartItem(Icon& icon) {
  std::shared_ptr<BusConnection> connection = BusConnection::OpenSession(loop_);
  if (!connection) return false;
  const std::string path = "/StatusNotifierItem/" + std::to_string(++serial_);
  icon.item = std::make_unique<StatusNotifierItem>(connection, path, appName_, icon.owner, icon.image, icon.tip);
  // The raw pointer holds because the icon owns the item, whose destructor drops the pending call.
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

void TrayIcons::OnRegistered(Icon& icon, int registration) {
  const auto result = static_cast<StatusNotifierItem::Registration>(registration);
  if (result == StatusNotifierItem::Registration::Taken) {
    watcher_ = Watcher::Present;
    icon.place = Icon::Place::Item;
    return;
  }
  // Refused leaves watcher_ alone, so the next Add tries an item again; NoWatcher makes it go
  // straight to embedding.
  if (result == StatusNotifierItem::Registration::NoWatcher) watcher_ = Watcher::Absent;
  // Called from the item's own answer: the item goes, its connection closes right after.
  icon.item.reset();
  // Nowhere to show it: as if refused. Its balloon is a notice of its own and stays.
  if (!Embed(icon)) RemoveIcon(icon);
}

::Window TrayIcons::TrayManager() {
  const Atoms& atoms = connection_.atoms();
  // Watching starts before the owner is looked up, so a tray starting in between is not missed.
  if (!rootWatched_) {
    // A tray that starts later announces itself with a MANAGER message to the root.
    XSelectInput(connection_.display(), connection_.root(), StructureNotifyMask);
    rootWatched_ = true;
  }
  const ::Window owner = XGetSelectionOwner(connection_.display(), atoms.netSystemTraySelection);
  if (owner != manager_) WatchManager(owner);
  return owner;
}

void TrayIcons::WatchManager(::Window manager) {
  manager_ = manager;
  // Its DestroyNotify says that the tray is gone.
  if (manager_) XSelectInput(connection_.display(), manager_, StructureNotifyMask);
}

bool TrayIcons::Embed(Icon& icon) {
  const ::Window manager = TrayManager();
  if (!manager) return false;
  icon.embed = std::make_unique<XEmbedIcon>(connection_, icon.image, icon.tip);
  icon.embed->Dock(manager);
  icon.place = Icon::Place::Embedded;
  return true;
}

bool TrayIcons::Modify(WindowId owner, std::uint32_t id, const IconImage& image, const std::string& tipUtf8) {
  Icon* icon = Find(owner, id);
  if (!icon) return false;
  // Kept even while an item shows the icon: if registration fails later, Embed draws from this
  // copy.
  icon->image = image;
  icon->tip = tipUtf8;
  if (icon->item) icon->item->Update(image, tipUtf8);
  if (icon->embed) icon->embed->Update(image, tipUtf8);
  return true;
}

bool TrayIcons::Delete(WindowId owner, std::uint32_t id) {
  Icon* icon = Find(owner, id);
  if (!icon) return false;
  RemoveIcon(*icon);
  return true;
}

// Destroys the icon, so the caller's reference is dead afterwards.
void TrayIcons::RemoveIcon(Icon& icon) {
  std::erase_if(icons_, [&](const std::unique_ptr<Icon>& entry) { return entry.get() == &icon; });
}

void TrayIcons::OwnerGone(WindowId owner) {
  // Collected first, since RemoveIcon erases from the list being walked.
  std::vector<Icon*> gone;
  for (const auto& icon : icons_) {
    if (icon->owner == owner) gone.push_back(icon.get());
  }
  for (Icon* icon : gone) RemoveIcon(*icon);
}

void TrayIcons::Clear() { icons_.clear(); }

bool TrayIcons::HandleXEvent(const XEvent& event) {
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
  // The icons stay in the list undocked, until a MANAGER message brings a new tray.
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

int TrayIcons::OnWatcherChanged(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TrayIcons*>(userdata);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0 || !newOwner) return 0;
  // An empty new owner means the name was given up: owners ":1.5" then "" set Absent, while ""
  // then ":1.9" registers the items again.
  if (!*newOwner) {
    self->watcher_ = Watcher::Absent;
    return 0;
  }
  self->watcher_ = Watcher::Present;
  for (const auto& icon : self->icons_) {
    // Icons still Registering are skipped: a second Register would replace the callback that
    // settles their place.
    if (icon->place == Icon::Place::Item && icon->item) {
      // The answer changes nothing: an item the new watcher refuses waits for the next one.
      icon->item->Register([](StatusNotifierItem::Registration) {});
    }
  }
  return 0;
}

}  // namespace platform::x11
