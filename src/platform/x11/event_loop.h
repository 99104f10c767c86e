// Waiting: one poll over the X connection and every other watched descriptor (children that
// may exit, the session bus), with a deadline. Nothing wakes the process while idle.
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

  // Something whose wishes change from one wait to the next: the poll events of its descriptor
  // (a bus wants POLLOUT only while it has something to send) and a time of its own. Asked
  // before every wait; dispatched when its descriptor is ready or its deadline has come.
  class Source {
   public:
    virtual int fd() const = 0;  // -1: waits for its deadline only
    virtual short events() = 0;  // poll events wanted now; 0: none
    // On the MonotonicMicroseconds clock; negative: none.
    virtual std::int64_t deadline() = 0;
    // revents 0: the deadline has come.
    virtual void Dispatch(short revents) = 0;

   protected:
    ~Source() = default;
  };
  // The source must be removed before it goes away; it may remove itself (or others) while
  // being dispatched.
  void Add(Source& source);
  void Remove(Source& source);

  // Returns when the X connection has data, after running the callbacks of ready watched
  // descriptors and sources, or when the timeout has passed. A negative timeout waits for ever
  // (or until the earliest deadline of a source).
  void Wait(std::int64_t timeoutMicroseconds);

 private:
  struct Watched {
    int fd;
    Callback onReadable;
  };
  bool Has(const Source* source) const;

  int connectionFd_;
  std::vector<Watched> watched_;
  std::vector<Source*> sources_;
};

}  // namespace platform::x11
