// Whether the session wants assistive technologies served, and where their bus is.
//
// The session bus's org.a11y.Bus (at-spi-bus-launcher) says so in its org.a11y.Status
// properties IsEnabled and ScreenReaderEnabled, and hands out the accessibility bus's address.
// Most starts find them off: to learn that, this speaks the few messages it needs on a plain
// socket (dbus_wire.h) instead of loading libsystemd. Nothing here waits: the socket is in the
// backend's one poll. The answer is read at start and again whenever the launcher's properties
// change or the launcher comes or goes. No launcher, no session bus, or a bus that fails: off.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/x11/event_loop.h"

namespace platform::x11 {

class A11yStatus final : public EventLoop::Source {
 public:
  // Called from the event loop when the answer changes: on with the accessibility bus's address,
  // or off (address empty).
  using OnChange = std::function<void(bool on, const std::string& address)>;
  A11yStatus(EventLoop& loop, OnChange onChange);
  ~A11yStatus();
  A11yStatus(const A11yStatus&) = delete;
  A11yStatus& operator=(const A11yStatus&) = delete;

  // Starts connecting to the session bus; false (and nothing more happens) when there is none.
  bool Start();
  bool on() const { return on_; }

  int fd() const override { return fd_; }
  short events() override;
  std::int64_t deadline() override { return -1; }
  void Dispatch(short revents) override;

 private:
  enum class Stage { Closed, Connecting, Authenticating, Running };

  void Close();
  void Fail();
  bool Flush();
  bool Read();
  void Handle(const std::string& bytes);
  void Call(std::uint32_t& serial, const char* member, const std::vector<std::string>& args,
            const char* interface = "org.freedesktop.DBus.Properties", bool noAutoStart = true);
  void Ask();
  void Decide();
  void Report(bool on, const std::string& address);

  EventLoop& loop_;
  OnChange onChange_;
  int fd_ = -1;
  Stage stage_ = Stage::Closed;
  std::string out_, in_;
  std::uint32_t nextSerial_ = 1;
  // Serials of the calls whose answers are awaited; 0: none.
  std::uint32_t enabledCall_ = 0, readerCall_ = 0, addressCall_ = 0;
  int enabled_ = -1, reader_ = -1;  // -1: not answered yet
  bool on_ = false;
  std::string address_;
};

}  // namespace platform::x11
