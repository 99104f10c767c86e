#include "platform/x11/tray/bus_connection.h"

#include <poll.h>

#include <cstdint>

namespace platform::x11 {

std::shared_ptr<BusConnection> BusConnection::OpenSession(EventLoop& loop) {
  sd_bus* bus = nullptr;
  // Connects without blocking; the authentication and the Hello call go on in the event loop.
  if (sd_bus_open_user(&bus) < 0 || !bus) return nullptr;
  auto connection = std::make_shared<BusConnection>(Private{}, loop, bus);
  if (connection->fd_ < 0) return nullptr;
  return connection;
}

std::shared_ptr<BusConnection> BusConnection::OpenAddress(EventLoop& loop, const std::string& address) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0 || !bus) return nullptr;
  // As sd_bus_open_user: the connection and the Hello go on in the event loop.
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
    sd_bus_unref(bus);
    return nullptr;
  }
  auto connection = std::make_shared<BusConnection>(Private{}, loop, bus);
  if (connection->fd_ < 0) return nullptr;
  return connection;
}

BusConnection::BusConnection(Private, EventLoop& loop, sd_bus* bus) : loop_(loop), bus_(bus) {
  fd_ = sd_bus_get_fd(bus_);
  if (fd_ < 0) {
    CloseNow();
    return;
  }
  loop_.Add(*this);
}

BusConnection::~BusConnection() { CloseNow(); }

void BusConnection::Close() {
  if (dispatching_) {
    closeWanted_ = true;
    return;
  }
  CloseNow();
}

void BusConnection::CloseNow() {
  loop_.Remove(*this);
  if (!bus_) return;
  // Slots still held elsewhere keep the object alive but see no more traffic.
  sd_bus_close(bus_);
  sd_bus_unref(bus_);
  bus_ = nullptr;
  fd_ = -1;
}

void BusConnection::Flush(std::int64_t microseconds) {
  const std::int64_t end = MonotonicMicroseconds() + microseconds;
  while (bus_ && (sd_bus_get_events(bus_) & POLLOUT)) {
    const std::int64_t left = end - MonotonicMicroseconds();
    if (left <= 0) return;
    pollfd entry{fd_, static_cast<short>(sd_bus_get_events(bus_)), 0};
    timespec timeout{static_cast<time_t>(left / 1'000'000), static_cast<long>(left % 1'000'000) * 1000};
    if (ppoll(&entry, 1, &timeout, nullptr) < 0) return;
    Dispatch(entry.revents);
  }
}

int BusConnection::fd() const { return fd_; }

short BusConnection::events() {
  if (!bus_) return 0;
  const int events = sd_bus_get_events(bus_);
  return events < 0 ? 0 : static_cast<short>(events);
}

std::int64_t BusConnection::deadline() {
  if (!bus_) return -1;
  std::uint64_t until = 0;
  if (sd_bus_get_timeout(bus_, &until) < 0 || until == UINT64_MAX) return -1;
  // Same clock as MonotonicMicroseconds.
  return static_cast<std::int64_t>(until);
}

void BusConnection::Dispatch(short) {
  if (!bus_) return;
  // A callback may drop the last owner of this connection: it lives until the end of this call.
  std::shared_ptr<BusConnection> self = shared_from_this();
  dispatching_ = true;
  bool lost = false;
  while (!closeWanted_) {
    const int r = sd_bus_process(bus_, nullptr);
    if (r < 0) {
      lost = true;
      break;
    }
    if (r == 0) break;
  }
  dispatching_ = false;
  if (closeWanted_ || lost) CloseNow();
  if (lost && onLost_) {
    std::function<void()> onLost = std::move(onLost_);
    onLost_ = nullptr;
    onLost();
  }
}

}  // namespace platform::x11
