// One connection to the session D-Bus, or to another bus (sd-bus), waited on by the backend's
// event loop: its descriptor is in the one poll with the events and the deadline that sd-bus asks
// for, and whatever arrived is processed right there. Nothing here ever waits for the bus.
#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/x11/event_loop.h"

namespace platform::x11 {

// Owns one reference to an sd-bus slot (a pending call, a match, an exported object). Dropping
// it cancels the slot: a reply or signal that arrives afterwards reaches no callback.
class BusSlot {
 public:
  BusSlot() = default;
  explicit BusSlot(sd_bus_slot* slot) : slot_(slot) {}
  ~BusSlot() { Reset(); }
  BusSlot(BusSlot&& other) noexcept : slot_(other.slot_) { other.slot_ = nullptr; }
  BusSlot& operator=(BusSlot&& other) noexcept {
    if (this != &other) {
      Reset();
      slot_ = other.slot_;
      other.slot_ = nullptr;
    }
    return *this;
  }
  BusSlot(const BusSlot&) = delete;
  BusSlot& operator=(const BusSlot&) = delete;

  void Reset() {
    if (slot_) sd_bus_slot_unref(slot_);
    slot_ = nullptr;
  }
  explicit operator bool() const { return slot_ != nullptr; }
  sd_bus_slot** out() {
    Reset();
    return &slot_;
  }

 private:
  sd_bus_slot* slot_ = nullptr;
};

class BusConnection final : public EventLoop::Source, public std::enable_shared_from_this<BusConnection> {
 public:
  // Starts connecting to the session bus ($DBUS_SESSION_BUS_ADDRESS, else the user's bus in
  // $XDG_RUNTIME_DIR) without waiting for the server: calls made at once are queued until the
  // connection is up. nullptr when there is no session bus to connect to.
  static std::shared_ptr<BusConnection> OpenSession(EventLoop& loop);
  // The same for the bus at a D-Bus address (the accessibility bus); nullptr when it cannot be.
  static std::shared_ptr<BusConnection> OpenAddress(EventLoop& loop, const std::string& address);
  ~BusConnection();
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

  // nullptr once closed.
  sd_bus* bus() const { return bus_; }
  bool closed() const { return bus_ == nullptr; }
  // Called once, from the event loop, when the connection is lost (the bus went away).
  void SetOnLost(std::function<void()> onLost) { onLost_ = std::move(onLost); }
  // Closes the connection: at once, or right after the processing under way when called from
  // one of its own callbacks. The bus learns of it at once and drops this peer's names.
  void Close();
  // Tries, for at most `microseconds`, to hand what is still queued to the bus (at exit).
  void Flush(std::int64_t microseconds);

  int fd() const override;
  short events() override;
  std::int64_t deadline() override;
  void Dispatch(short revents) override;

 private:
  struct Private {};

 public:
  BusConnection(Private, EventLoop& loop, sd_bus* bus);

 private:
  void CloseNow();

  EventLoop& loop_;
  sd_bus* bus_;
  int fd_ = -1;
  bool dispatching_ = false;
  bool closeWanted_ = false;
  std::function<void()> onLost_;
};

}  // namespace platform::x11
