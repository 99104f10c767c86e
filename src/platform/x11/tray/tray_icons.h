// The icons of the notification area: each a StatusNotifierItem on the session bus when a
// StatusNotifierWatcher runs (every current panel), else a window docked into the XEmbed system
// tray. An icon is placed asynchronously: the watcher's answer comes through the event loop, and
// an icon it refuses is docked instead, or dropped without a word when there is no tray either.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/tray/bus_connection.h"
#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class StatusNotifierItem;
class XEmbedIcon;

class TrayIcons {
 public:
  TrayIcons(Connection& connection, EventLoop& loop, std::string appName);
  ~TrayIcons();
  TrayIcons(const TrayIcons&) = delete;
  TrayIcons& operator=(const TrayIcons&) = delete;

  // The session bus to watch the watcher on; nullptr: none (or it was lost).
  void SetBus(BusConnection* bus);

  // False when refused: an icon that is (or is not) there, no tray of either kind.
  bool Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8);
  bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8);
  bool Delete(WindowId owner, std::uint32_t id);
  // The window is gone: its icons go too.
  void OwnerGone(WindowId owner);
  // Removes every icon.
  void Clear();

  bool Exists(WindowId owner, std::uint32_t id) { return Find(owner, id) != nullptr; }

  // Takes the events of the icon windows, of the tray manager and the root's MANAGER message;
  // false for any other event.
  bool HandleXEvent(const XEvent& event);

 private:
  struct Icon;
  enum class Watcher { Unknown, Present, Absent };

  Icon* Find(WindowId owner, std::uint32_t id);
  bool StartItem(Icon& icon);
  void OnRegistered(Icon& icon, int registration);
  bool Embed(Icon& icon);
  ::Window TrayManager();
  void WatchManager(::Window manager);
  void RemoveIcon(Icon& icon);

  static int OnWatcherChanged(sd_bus_message* signal, void* userdata, sd_bus_error* error);

  Connection& connection_;
  EventLoop& loop_;
  std::string appName_;
  bool onBus_ = false;
  BusSlot watcherMatch_;
  Watcher watcher_ = Watcher::Unknown;
  bool rootWatched_ = false;
  ::Window manager_ = 0;
  std::uint64_t serial_ = 0;
  std::vector<std::unique_ptr<Icon>> icons_;
};

}  // namespace platform::x11
