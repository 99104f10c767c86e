// Waiting: one poll over the X connection and every other watched descriptor (children that
// may exit, later the session bus), with a deadline. Nothing wakes the process while idle.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::x11 {

// CLOCK_MONOTONIC in microseconds.
std::int64_t MonotonicMicroseconds();

class EventLoop {
 public:
  explicit EventLoop(int connectionFd) : connectionFd_(connectionFd) {}

  using Callback = std::function<void()>;
  // Calls onReadable from Wait whenever fd becomes readable, until Unwatch.
  void Watch(int fd, Callback onReadable);
  void Unwatch(int fd);

  // Returns when the X connection has data, after running the callbacks of ready watched
  // descriptors, or when the timeout has passed. A negative timeout waits for ever.
  void Wait(std::int64_t timeoutMicroseconds);

 private:
  struct Watched {
    int fd;
    Callback onReadable;
  };
  int connectionFd_;
  std::vector<Watched> watched_;
};

}  // namespace platform::x11
