// The notification area: icons and their balloons, on the desktop's own services.
//
// An icon is a StatusNotifierItem on the session bus when a StatusNotifierWatcher runs (every
// current panel), else a window docked into the XEmbed system tray. A balloon is a notification
// of org.freedesktop.Notifications. Nothing here waits for another program: every bus call is
// asynchronous and its answer, like the panel's and the notification server's signals, arrives
// through the backend's event loop. How a balloon ended reaches the icon's owner window as an
// Event::TrayNotify.
//
// The bus is connected on the first icon, not at start. No session bus, no tray of either kind,
// or no notification server: the request is refused without a word.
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

class Tray final : public EventLoop::Source, public TrayService {
 public:
  using Sink = std::function<void(Event)>;
  // `sink` takes the TrayNotify events.
  Tray(Connection& connection, EventLoop& loop, Sink sink);
  ~Tray() override;
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Each returns false when refused: an icon that is (or is not) there, no notification area,
  // no session bus for a balloon. An outcome that only the desktop can tell later (no watcher
  // after all, no notification server) is not reported.
  bool Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) override;
  bool Delete(WindowId owner, std::uint32_t id) override;
  bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
               BalloonIcon icon, int timeoutMilliseconds) override;

  // The window is gone: its icons go too, without a report.
  void OwnerGone(WindowId owner);
  // Takes the events of the icon windows, of the tray manager and the root's MANAGER message;
  // false for any other event.
  bool HandleXEvent(const XEvent& event);

  // The balloons' own deadlines.
  int fd() const override { return -1; }
  short events() override { return 0; }
  std::int64_t deadline() override;
  void Dispatch(short revents) override;

 private:
  struct Icon;
  struct Notice;
  enum class Watcher { Unknown, Present, Absent };

  Icon* Find(WindowId owner, std::uint32_t id);
  void ConnectBus();
  void OnBusLost();
  bool StartItem(Icon& icon);
  void OnRegistered(Icon& icon, int registration);
  bool Embed(Icon& icon);
  ::Window TrayManager();
  void WatchManager(::Window manager);
  void RemoveIcon(Icon& icon);

  void Placed(Icon& icon);
  void Send(Notice& notice);
  void Notify(Notice& notice, bool markup);
  void EndSilently(Notice& notice);
  void Remove(Notice& notice);
  void Report(WindowId owner, std::uint32_t id, int code);
  void CloseNotification(std::uint32_t notificationId);

  static int OnCapabilities(sd_bus_message* reply, void* userdata, sd_bus_error* error);
  static int OnNotified(sd_bus_message* reply, void* userdata, sd_bus_error* error);
  static int OnNotificationClosed(sd_bus_message* signal, void* userdata, sd_bus_error* error);
  static int OnActionInvoked(sd_bus_message* signal, void* userdata, sd_bus_error* error);
  static int OnWatcherChanged(sd_bus_message* signal, void* userdata, sd_bus_error* error);

  Connection& connection_;
  EventLoop& loop_;
  Sink sink_;
  std::string appName_;
  std::shared_ptr<BusConnection> bus_;
  BusSlot closedMatch_;
  BusSlot actionMatch_;
  BusSlot watcherMatch_;
  Watcher watcher_ = Watcher::Unknown;
  bool rootWatched_ = false;
  ::Window manager_ = 0;
  std::uint64_t serial_ = 0;
  std::vector<std::unique_ptr<Icon>> icons_;
  std::vector<std::unique_ptr<Notice>> notices_;
};

}  // namespace platform::x11
