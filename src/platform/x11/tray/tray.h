// The notification area: icons and their balloons, on the desktop's own services.
//
// The icons (tray_icons.h) are StatusNotifierItems, or windows docked into the XEmbed system
// tray; the balloons (notifications.h) are notifications of org.freedesktop.Notifications. The
// two are separate services, either of which a desktop may lack (GNOME as it ships has a
// notification server and no tray host): a balloon shows whether or not its icon could.
// Nothing here waits for another program: every bus call is asynchronous and its answer, like
// the panel's and the notification server's signals, arrives through the backend's event loop.
// How a balloon ended reaches the icon's owner window as an Event::TrayNotify.
//
// The bus is connected on the first icon or balloon, not at start, and shared by both. No
// session bus, no tray of either kind, or no notification server: the request is refused
// without a word.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/x11/connection.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/tray/bus_connection.h"
#include "platform/x11/tray/notifications.h"
#include "platform/x11/tray/tray_icons.h"
#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class Tray final : public TrayService {
 public:
  using Sink = std::function<void(Event)>;
  using WindowExists = std::function<bool(WindowId)>;
  // `sink` takes the TrayNotify events; only a window that exists gets balloons.
  Tray(Connection& connection, EventLoop& loop, Sink sink, WindowExists windowExists);
  ~Tray() override;
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Each returns false when refused: an icon that is (or is not) there, no tray of either kind,
  // no window or no session bus for a balloon. A balloon needs no icon. An outcome that only the
  // desktop can tell later (no watcher after all, no notification server) is not reported.
  bool Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Delete(WindowId owner, std::uint32_t id) override;
  bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
               BalloonIcon icon, int timeoutMilliseconds) override;

  // The window is gone: its icons and balloons go too, without a report.
  void OwnerGone(WindowId owner);
  // Takes the events of the icon windows, of the tray manager and the root's MANAGER message;
  // false for any other event.
  bool HandleXEvent(const XEvent& event) { return icons_.HandleXEvent(event); }

 private:
  void ConnectBus();
  void OnBusLost();

  EventLoop& loop_;
  WindowExists windowExists_;
  std::shared_ptr<BusConnection> bus_;
  Notifications notifications_;
  TrayIcons icons_;
};

}  // namespace platform::x11
