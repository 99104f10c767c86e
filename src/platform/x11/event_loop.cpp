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

void EventLoop::Add(Source& source) {
  if (!Has(&source)) sources_.push_back(&source);
}

void EventLoop::Remove(Source& source) { std::erase(sources_, &source); }

bool EventLoop::Has(const Source* source) const {
  return std::find(sources_.begin(), sources_.end(), source) != sources_.end();
}

void EventLoop::Wait(std::int64_t timeoutMicroseconds) {
  std::vector<pollfd> fds;
  fds.reserve(1 + watched_.size() + sources_.size());
  fds.push_back({connectionFd_, POLLIN, 0});
  for (const Watched& w : watched_) fds.push_back({w.fd, POLLIN, 0});

  // What each source wants this time; its slot in fds, or none.
  struct Asked {
    Source* source;
    std::size_t slot;
    std::int64_t deadline;
  };
  constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  std::vector<Asked> asked;
  asked.reserve(sources_.size());
  const std::int64_t now = MonotonicMicroseconds();
  std::int64_t limit = timeoutMicroseconds;
  for (Source* source : sources_) {
    Asked entry{source, kNoSlot, source->deadline()};
    const short events = source->events();
    if (source->fd() >= 0 && events != 0) {
      entry.slot = fds.size();
      fds.push_back({source->fd(), events, 0});
    }
    if (entry.deadline >= 0) {
      const std::int64_t left = std::max<std::int64_t>(0, entry.deadline - now);
      if (limit < 0 || left < limit) limit = left;
    }
    asked.push_back(entry);
  }

  timespec timeout{};
  timespec* wait = nullptr;
  if (limit >= 0) {
    timeout.tv_sec = static_cast<time_t>(limit / 1'000'000);
    timeout.tv_nsec = static_cast<long>(limit % 1'000'000) * 1000;
    wait = &timeout;
  }
  const int ready = ppoll(fds.data(), fds.size(), wait, nullptr);
  if (ready < 0) return;  // a signal (EINTR): the caller looks again

  std::vector<int> readable;
  for (std::size_t i = 1; i < 1 + watched_.size(); ++i) {
    if (fds[i].revents) readable.push_back(fds[i].fd);
  }
  // A callback may unwatch itself or others: look each one up again.
  for (int fd : readable) {
    auto it = std::find_if(watched_.begin(), watched_.end(), [fd](const Watched& w) { return w.fd == fd; });
    if (it == watched_.end()) continue;
    Callback callback = it->onReadable;
    callback();
  }

  const std::int64_t after = MonotonicMicroseconds();
  for (const Asked& entry : asked) {
    if (!Has(entry.source)) continue;  // removed by an earlier dispatch
    const short revents = entry.slot == kNoSlot ? 0 : fds[entry.slot].revents;
    const bool due = entry.deadline >= 0 && entry.deadline <= after;
    if (revents != 0 || due) entry.source->Dispatch(revents);
  }
}

}  // namespace platform::x11
