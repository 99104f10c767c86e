// Balloons as notifications of org.freedesktop.Notifications on the session bus. Every call is
// asynchronous: the server's answers and its NotificationClosed and ActionInvoked signals arrive
// through the backend's event loop. How a balloon ended is reported for its icon (owner, id),
// with the shell's codes; a server that never tells is not waited for beyond the balloon's time.
// A balloon is sent whether or not its icon is shown: the notification server and the tray host
// are two services, and a desktop may have either without the other.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/event_loop.h"
#include "platform/x11/tray/bus_connection.h"
#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class Notifications final : public EventLoop::Source {
 public:
  using Report = std::function<void(WindowId owner, std::uint32_t id, int code)>;
  Notifications(EventLoop& loop, std::string appName, Report report);
  ~Notifications();
  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;

  // The session bus to notify on; nullptr: none (or it was lost). Balloons under way stay until
  // their time is up.
  void SetBus(BusConnection* bus);

  // Shows a balloon for the icon. It takes the place of the icon's earlier balloon, unreported.
  void Show(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
            BalloonIcon icon, int timeoutMilliseconds);
  // The icon's balloon ends, unreported (its owner removed the icon).
  void Withdraw(WindowId owner, std::uint32_t id);
  // The window is gone: its balloons end, unreported.
  void OwnerGone(WindowId owner);
  // Takes down every bubble shown, unreported (at exit: bubbles do not outlive the program).
  void CloseAll();

  // The balloons' own deadlines.
  int fd() const override { return -1; }
  short events() override { return 0; }
  std::int64_t deadline() override;
  void Dispatch(short revents) override;

 private:
  struct Notice;

  // Every balloon of the icon that is not already ended.
  std::vector<Notice*> Of(WindowId owner, std::uint32_t id);
  void Send(Notice& notice);
  void Notify(Notice& notice, bool markup);
  void EndSilently(Notice& notice);
  void Remove(Notice& notice);
  void CloseNotification(std::uint32_t notificationId);
  sd_bus* Bus() const { return bus_ ? bus_->bus() : nullptr; }
  // Ends the shown notice and reports `code`; false when no shown notice has this id.
  bool Ended(std::uint32_t notificationId, int code, bool close);

  static int OnCapabilities(sd_bus_message* reply, void* userdata, sd_bus_error* error);
  static int OnNotified(sd_bus_message* reply, void* userdata, sd_bus_error* error);
  static int OnNotificationClosed(sd_bus_message* signal, void* userdata, sd_bus_error* error);
  static int OnActionInvoked(sd_bus_message* signal, void* userdata, sd_bus_error* error);

  EventLoop& loop_;
  std::string appName_;
  Report report_;
  BusConnection* bus_ = nullptr;
  BusSlot closedMatch_;
  BusSlot actionMatch_;
  std::vector<std::unique_ptr<Notice>> notices_;
};

}  // namespace platform::x11
