#include "platform/x11/atspi/a11y_status.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/x11/atspi/dbus_wire.h"

namespace platform::x11 {
namespace {

constexpr const char* kLauncher = "org.a11y.Bus";
constexpr const char* kLauncherPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";

// A unix socket address of the session bus: a file path, or an abstract name ('\0' first).
std::optional<std::string> Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    if (i + 2 >= value.size()) return std::nullopt;
    const std::string hex(value.substr(i + 1, 2));
    char* end = nullptr;
    const long byte = std::strtol(hex.c_str(), &end, 16);
    if (*end != '\0') return std::nullopt;
    out += static_cast<char>(byte);
    i += 2;
  }
  return out;
}

std::optional<std::string> SocketAddress() {
  if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) {
    // Entries separated by ';' of "transport:key=value,...": the first unix one that names a socket.
    std::string_view all(env);
    while (!all.empty()) {
      const std::size_t semicolon = all.find(';');
      std::string_view entry = all.substr(0, semicolon);
      all = semicolon == std::string_view::npos ? std::string_view() : all.substr(semicolon + 1);
      if (!entry.starts_with("unix:")) continue;
      entry.remove_prefix(5);
      while (!entry.empty()) {
        const std::size_t comma = entry.find(',');
        const std::string_view pair = entry.substr(0, comma);
        entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
        if (pair.starts_with("path=")) {
          if (auto path = Unescape(pair.substr(5))) return path;
        } else if (pair.starts_with("abstract=")) {
          if (auto name = Unescape(pair.substr(9))) return std::string(1, '\0') + *name;
        }
      }
    }
    return std::nullopt;
  }
  // The user's bus of systemd sessions.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::string path = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return path;
  }
  return std::nullopt;
}

}  // namespace

A11yStatus::A11yStatus(EventLoop& loop, OnChange onChange) : loop_(loop), onChange_(std::move(onChange)) {}

A11yStatus::~A11yStatus() { Close(); }

bool A11yStatus::Start() {
  if (stage_ != Stage::Closed) return true;
  const std::optional<std::string> address = SocketAddress();
  if (!address || address->size() >= sizeof(sockaddr_un::sun_path)) return false;
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  std::memcpy(where.sun_path, address->data(), address->size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address->size() + ((*address)[0] == '\0' ? 0 : 1));
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&where), length) < 0 && errno != EINPROGRESS && errno != EAGAIN) {
    Close();
    return false;
  }
  // The credentials go with the socket; EXTERNAL names our uid in hex digits.
  char uid[32];
  std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(getuid()));
  std::string hex;
  for (const char* c = uid; *c; ++c) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(*c));
    hex += pair;
  }
  out_ = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
  stage_ = Stage::Connecting;
  loop_.Add(*this);
  return true;
}

short A11yStatus::events() {
  if (fd_ < 0) return 0;
  return static_cast<short>(POLLIN | (out_.empty() && stage_ != Stage::Connecting ? 0 : POLLOUT));
}

void A11yStatus::Dispatch(short revents) {
  if (fd_ < 0) return;
  if (stage_ == Stage::Connecting && (revents & (POLLOUT | POLLERR | POLLHUP))) {
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) < 0 || error != 0) return Fail();
    stage_ = Stage::Authenticating;
  }
  if ((revents & POLLOUT) && !Flush()) return Fail();
  if ((revents & (POLLIN | POLLHUP | POLLERR)) && !Read()) return Fail();
}

bool A11yStatus::Flush() {
  while (!out_.empty()) {
    const ssize_t sent = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EINTR;
    out_.erase(0, static_cast<std::size_t>(sent));
  }
  return true;
}

bool A11yStatus::Read() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      return false;
    }
    in_.append(buffer, static_cast<std::size_t>(got));
  }
  if (stage_ == Stage::Authenticating) {
    const std::size_t end = in_.find("\r\n");
    if (end == std::string::npos) return in_.size() < 512;
    if (!in_.starts_with("OK ")) return false;
    in_.erase(0, end + 2);
    out_ += "BEGIN\r\n";
    stage_ = Stage::Running;
    std::uint32_t hello = 0, match = 0;
    Call(hello, "Hello", {}, "org.freedesktop.DBus", false);
    Call(match, "AddMatch",
         {"type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
          "path='/org/a11y/bus',arg0='org.a11y.Status'"},
         "org.freedesktop.DBus", false);
    Call(match, "AddMatch",
         {"type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
          "member='NameOwnerChanged',arg0='org.a11y.Bus'"},
         "org.freedesktop.DBus", false);
    Ask();
    if (!Flush()) return false;
  }
  while (stage_ == Stage::Running) {
    const std::optional<std::size_t> length = dbus_wire::MessageLength(in_);
    if (!length) break;
    if (*length == 0) return false;
    if (in_.size() < *length) break;
    const std::string message = in_.substr(0, *length);
    in_.erase(0, *length);
    Handle(message);
  }
  return fd_ >= 0;
}

// Calls to the bus itself go to "org.freedesktop.DBus"; the others to the launcher.
void A11yStatus::Call(std::uint32_t& serial, const char* member, const std::vector<std::string>& args,
                      const char* interface, bool noAutoStart) {
  serial = nextSerial_++;
  const bool toBus = std::strcmp(interface, "org.freedesktop.DBus") == 0;
  out_ += dbus_wire::MethodCall(serial, toBus ? "org.freedesktop.DBus" : kLauncher,
                                toBus ? "/org/freedesktop/DBus" : kLauncherPath, interface, member, args, noAutoStart);
}

// Both properties, again; answers to earlier questions are ignored by their serials.
void A11yStatus::Ask() {
  enabled_ = reader_ = -1;
  addressCall_ = 0;
  Call(enabledCall_, "Get", {kStatus, "IsEnabled"});
  Call(readerCall_, "Get", {kStatus, "ScreenReaderEnabled"});
}

void A11yStatus::Handle(const std::string& bytes) {
  const std::optional<dbus_wire::Message> message = dbus_wire::Parse(bytes);
  if (!message) return;
  using dbus_wire::Type;
  if (message->type == Type::Signal) {
    if (message->member == "PropertiesChanged" || message->member == "NameOwnerChanged") {
      Ask();
      Flush();
    }
    return;
  }
  if (message->type != Type::Return && message->type != Type::Error) return;
  const bool ok = message->type == Type::Return;
  const std::uint32_t serial = message->replySerial;
  if (serial == 0) return;
  if (serial == enabledCall_ || serial == readerCall_) {
    // No launcher (an error) counts as off.
    const int value = ok && message->VariantBool().value_or(false) ? 1 : 0;
    (serial == enabledCall_ ? enabled_ : reader_) = value;
    (serial == enabledCall_ ? enabledCall_ : readerCall_) = 0;
    Decide();
  } else if (serial == addressCall_) {
    addressCall_ = 0;
    const std::optional<std::string> address = ok ? message->FirstString() : std::nullopt;
    if (address && !address->empty()) {
      Report(true, *address);
    } else {
      Report(false, "");
    }
  }
}

void A11yStatus::Decide() {
  if (enabled_ < 0 || reader_ < 0) return;
  if (enabled_ == 1 || reader_ == 1) {
    Call(addressCall_, "GetAddress", {}, kLauncher, true);
    Flush();
  } else {
    Report(false, "");
  }
}

void A11yStatus::Report(bool on, const std::string& address) {
  if (on == on_ && address == address_) return;
  on_ = on;
  address_ = address;
  if (onChange_) onChange_(on_, address_);
}

void A11yStatus::Fail() {
  Close();
  Report(false, "");
}

void A11yStatus::Close() {
  if (fd_ >= 0) {
    loop_.Remove(*this);
    close(fd_);
  }
  fd_ = -1;
  stage_ = Stage::Closed;
  out_.clear();
  in_.clear();
}

}  // namespace platform::x11
