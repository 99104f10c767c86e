// The icon as a StatusNotifierItem: an object on the session bus that the desktop's watcher
// (org.kde.StatusNotifierWatcher) hands to the panels that show such items.
//
// Each item has a bus connection of its own. The watchers forget an item only when the
// connection that registered it leaves the bus, so closing that connection is how the icon is
// taken away, whatever else the program keeps on the bus.
//
// Hosts differ in what they read; the item answers everything the freedesktop and KDE documents
// list, which is what GNOME's AppIndicator extension (it drops an item lacking `Menu`), the Xfce
// panel and KDE Plasma ask for. Its icon has no menu: `Menu` is "/NO_DBUSMENU", the path those
// hosts take for none, and `ItemIsMenu` is false, so a click is an Activate that does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/tray/bus_connection.h"
#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class StatusNotifierItem {
 public:
  enum class Registration { Taken, NoWatcher, Refused };

  // Exports the item at `path` on `connection`. `id` names the application for the panels.
  StatusNotifierItem(std::shared_ptr<BusConnection> connection, std::string path, std::string id, WindowId window,
                     const IconImage& icon, const std::string& tipUtf8);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  bool exported() const { return static_cast<bool>(object_); }

  // Asks the watcher to show the item; `done` gets the answer from the event loop (and may
  // destroy this item). A call under way is replaced. False: nothing could be sent.
  bool Register(std::function<void(Registration)> done);
  // New picture and tip; the panels are told to fetch them again.
  void Update(const IconImage& icon, const std::string& tipUtf8);

 private:
  static int GetProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                         sd_bus_message* reply, void* userdata, sd_bus_error* error);
  static int OnRegistered(sd_bus_message* reply, void* userdata, sd_bus_error* error);
  int AppendPixmaps(sd_bus_message* reply) const;
  void SetPicture(const IconImage& icon);

  struct Pixmap {
    int size;
    std::vector<std::uint8_t> bytes;
  };

  std::shared_ptr<BusConnection> connection_;
  std::string path_;
  std::string id_;
  WindowId window_;
  std::string tip_;
  std::string iconName_;
  std::vector<Pixmap> pixmaps_;
  BusSlot object_;
  BusSlot registration_;
  std::function<void(Registration)> done_;
};

}  // namespace platform::x11
