#include "platform/x11/event_loop.h"

#include <poll.h>
#include <time.h>

#include <algorithm>

namespace platform::x11 {

std::int64_t MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

void EventLoop::Watch(int fd, Callback onReadable) { watched_.push_back({fd, std::move(onReadable)}); }

void EventLoop::Unwatch(int fd) {
  std::erase_if(watched_, [fd](const Watched& w) { return w.fd == fd; });
}

void EventLoop::Wait(std::int64_t timeoutMicroseconds) {
  std::vector<pollfd> fds;
  fds.reserve(watched_.size() + 1);
  fds.push_back({connectionFd_, POLLIN, 0});
  for (const Watched& w : watched_) fds.push_back({w.fd, POLLIN, 0});

  timespec timeout{};
  timespec* limit = nullptr;
  if (timeoutMicroseconds >= 0) {
    timeout.tv_sec = static_cast<time_t>(timeoutMicroseconds / 1'000'000);
    timeout.tv_nsec = static_cast<long>(timeoutMicroseconds % 1'000'000) * 1000;
    limit = &timeout;
  }
  const int ready = ppoll(fds.data(), fds.size(), limit, nullptr);
  if (ready <= 0) return;  // timeout, or a signal (EINTR): the caller looks again

  std::vector<int> readable;
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (fds[i].revents) readable.push_back(fds[i].fd);
  }
  // A callback may unwatch itself or others: look each one up again.
  for (int fd : readable) {
    auto it = std::find_if(watched_.begin(), watched_.end(), [fd](const Watched& w) { return w.fd == fd; });
    if (it == watched_.end()) continue;
    Callback callback = it->onReadable;
    callback();
  }
}

}  // namespace platform::x11
