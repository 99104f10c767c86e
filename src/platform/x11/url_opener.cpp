#include "platform/x11/url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace platform::x11 {
namespace {

// A descriptor that becomes readable when the child ends (Linux 5.3); -1 on older kernels.
// Through syscall(): the glibc 2.36 header declares the wrapper without C linkage.
int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

UrlOpener::~UrlOpener() {
  // Children still running are left alone; init adopts them when we exit.
  for (const Child& child : children_) {
    if (child.pidfd >= 0) {
      loop_.Unwatch(child.pidfd);
      close(child.pidfd);
    }
    waitpid(child.pid, nullptr, WNOHANG);
  }
}

bool UrlOpener::Open(const std::string& url) {
  // An address that starts with '-' would be read as an option of xdg-open.
  if (url.empty() || url.front() == '-') return false;
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
  // The backend ignores SIGPIPE for itself; the handler and the browser it starts get the default.
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program, nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;

  const int pidfd = OpenPidFd(pid);
  children_.push_back({pid, pidfd});
  if (pidfd >= 0) loop_.Watch(pidfd, [this, pid] { Reap(pid); });
  return true;
}

void UrlOpener::Reap(pid_t pid) {
  auto it = std::find_if(children_.begin(), children_.end(), [pid](const Child& c) { return c.pid == pid; });
  if (it == children_.end()) return;
  if (waitpid(pid, nullptr, WNOHANG) == 0) return;  // not finished after all
  if (it->pidfd >= 0) {
    loop_.Unwatch(it->pidfd);
    close(it->pidfd);
  }
  children_.erase(it);
}

void UrlOpener::ReapUnwatched() {
  std::vector<pid_t> unwatched;
  for (const Child& child : children_) {
    if (child.pidfd < 0) unwatched.push_back(child.pid);
  }
  for (pid_t pid : unwatched) Reap(pid);
}

}  // namespace platform::x11
