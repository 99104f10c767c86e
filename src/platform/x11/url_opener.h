// Opens addresses with the desktop's handler: xdg-open, started with an argument vector (never a
// shell), and reaped when it ends so that no zombie stays behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/x11/event_loop.h"

namespace platform::x11 {

class UrlOpener {
 public:
  explicit UrlOpener(EventLoop& loop) : loop_(loop) {}
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // False when the handler could not be started; its own result is not examined.
  bool Open(const std::string& url);
  // Reaps children whose exit could not be watched (kernels without pidfd); cheap, called on
  // every wait.
  void ReapUnwatched();

 private:
  struct Child {
    pid_t pid;
    int pidfd;  // -1: not watched
  };
  void Reap(pid_t pid);

  EventLoop& loop_;
  std::vector<Child> children_;
};

}  // namespace platform::x11
