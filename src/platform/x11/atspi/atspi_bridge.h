// The X11 backend's side of accessibility: the program's tree served over AT-SPI.
//
// Off until the session says an assistive technology is on (a11y_status.h): then the bridge
// connects to the accessibility bus, exports the tree's objects (atspi_objects.h), embeds the
// application in the registry's desktop and, while embedded, sends the program's events as AT-SPI
// signals. Turned off again, it drops that connection and the registry forgets the application.
// Everything is asynchronous, through the backend's event loop: a registry that hangs or vanishes
// delays nothing but its own answers.
#pragma once

#include <memory>
#include <string>

#include "platform/accessibility.h"
#include "platform/x11/atspi/a11y_status.h"
#include "platform/x11/atspi/atspi_objects.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/tray/bus_connection.h"

namespace platform::x11 {

class AtspiBridge final : public AccessibilityService {
 public:
  AtspiBridge(EventLoop& loop, ClipboardService& clipboard);
  ~AtspiBridge() override;
  AtspiBridge(const AtspiBridge&) = delete;
  AtspiBridge& operator=(const AtspiBridge&) = delete;

  // Starts watching the session's accessibility status; with NO_AT_BRIDGE=1, or without a session
  // bus, nothing more happens.
  void Start();

  void SetTree(AccessibleTree* tree) override { objects_.SetTree(tree); }
  bool Listening() const override { return embedded_; }
  void Notify(const AccessibleEvent& event) override;
  // Whether a client's request ran the program since the last call: its windows may need painting.
  bool TakeChanged() { return objects_.TakeChanged(); }

 private:
  void OnStatus(bool on, const std::string& address);
  void Connect(const std::string& address);
  void Disconnect();
  void Embed();
  void AnnounceCurrent();
  // The focused object at or below id; 0 when none.
  AccessibleId FindFocused(AccessibleId id, int depth = 0) const;
  static int OnBusId(sd_bus_message* reply, void* userdata, sd_bus_error* error);
  static int OnEmbedded(sd_bus_message* reply, void* userdata, sd_bus_error* error);

  // One signal of AT-SPI's event interfaces: (detail, detail1, detail2, any data, properties).
  struct Data;
  void Emit(AccessibleId id, const char* interface, const char* member, const char* detail, int detail1, int detail2,
            const Data& data);

  EventLoop& loop_;
  AtspiObjects objects_;
  std::unique_ptr<A11yStatus> status_;
  std::shared_ptr<BusConnection> bus_;
  BusSlot pending_;
  bool embedded_ = false;
};

}  // namespace platform::x11
