#include "platform/x11/tray/tray.h"

#include <cerrno>
#include <utility>

namespace platform::x11 {

Tray::Tray(Connection& connection, EventLoop& loop, Sink sink, WindowExists windowExists)
    : loop_(loop),
      windowExists_(std::move(windowExists)),
      notifications_(loop, program_invocation_short_name,
                     [sink = std::move(sink)](WindowId owner, std::uint32_t id, int code) {
                       Event event;
                       event.type = Event::Type::TrayNotify;
                       event.window = owner;
                       event.trayId = id;
                       event.trayCode = code;
                       sink(std::move(event));
                     }),
      icons_(connection, loop, program_invocation_short_name) {}

Tray::~Tray() {
  // Bubbles of this program do not outlive it.
  notifications_.CloseAll();
  icons_.Clear();
  if (bus_) {
    notifications_.SetBus(nullptr);
    icons_.SetBus(nullptr);
    bus_->Flush(200'000);
    bus_->Close();
  }
}

bool Tray::Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) {
  if (icons_.Exists(owner, id)) return false;
  ConnectBus();
  return icons_.Add(owner, id, icon, tipUtf8);
}

bool Tray::Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) {
  return icons_.Modify(owner, id, icon, tipUtf8);
}

// The icon's balloon ends with it, unreported: the owner removed the icon itself, and a late
// report would be taken for the end of the next icon's balloon. Where no icon could be shown
// the removal is refused and the balloon stays: the next balloon of the icon takes its place.
bool Tray::Delete(WindowId owner, std::uint32_t id) {
  if (!icons_.Delete(owner, id)) return false;
  notifications_.Withdraw(owner, id);
  return true;
}

bool Tray::Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
                   BalloonIcon icon, int timeoutMilliseconds) {
  if (!windowExists_(owner)) return false;
  ConnectBus();
  if (!bus_) return false;
  notifications_.Show(owner, id, titleUtf8, textUtf8, icon, timeoutMilliseconds);
  return true;
}

void Tray::OwnerGone(WindowId owner) {
  icons_.OwnerGone(owner);
  notifications_.OwnerGone(owner);
}

void Tray::ConnectBus() {
  if (bus_ && !bus_->closed()) return;
  bus_ = BusConnection::OpenSession(loop_);
  if (bus_) bus_->SetOnLost([this] { OnBusLost(); });
  notifications_.SetBus(bus_.get());
  icons_.SetBus(bus_.get());
}

void Tray::OnBusLost() {
  notifications_.SetBus(nullptr);
  icons_.SetBus(nullptr);
  // Called from the connection's own processing, which keeps it alive until it returns.
  bus_.reset();
}

}  // namespace platform::x11
