// The program's accessible objects as AT-SPI objects on the accessibility bus: each id is a path
// under /org/a11y/atspi/accessible (the application is ".../root"), served by sd-bus fallback
// vtables, one per interface, that ask the tree afresh on every call. Which interfaces an object
// has follows its description: Text where it has a text, EditableText where that is editable,
// Value where it has a value, Action where it has actions; Accessible and Component everywhere,
// Application on the root. A path whose object is gone answers UnknownObject. An empty
// org.a11y.atspi.Cache at /org/a11y/atspi/cache answers the clients that ask for one.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/clipboard_service.h"
#include "platform/x11/tray/bus_connection.h"

namespace platform::x11 {

class AtspiObjects {
 public:
  enum class Interface { Accessible, Application, Component, Text, EditableText, Value, Action, Count };

  AtspiObjects(ClipboardService& clipboard, std::string toolkitVersion);
  AtspiObjects(const AtspiObjects&) = delete;
  AtspiObjects& operator=(const AtspiObjects&) = delete;

  // nullptr: only an empty application is served.
  void SetTree(AccessibleTree* tree) { tree_ = tree; }
  AccessibleTree* tree() const { return tree_; }
  // The tree for a client's request (text, value, action, focus, selection), which may change the
  // program's windows: TakeChanged says so once.
  AccessibleTree* TreeToChange() {
    changed_ = true;
    return tree_;
  }
  bool TakeChanged() { return std::exchange(changed_, false); }

  // Serves the objects on `bus`; false when sd-bus refuses. `uniqueName` is ours on that bus.
  bool Export(sd_bus* bus, const std::string& uniqueName);
  // Stops serving (the connection is being dropped).
  void Withdraw();
  // The registry's desktop, the application's parent (from Embed).
  void SetDesktop(std::string bus, std::string path);

  const std::string& uniqueName() const { return uniqueName_; }
  AccessibleId Root() const;
  std::string PathOf(AccessibleId id) const;
  // 0 for a path that names no id.
  AccessibleId IdOf(const char* path) const;
  std::optional<AccessibleInfo> Describe(AccessibleId id) const;
  std::optional<AccessibleInfo> Describe(const char* path) const { return Describe(IdOf(path)); }
  bool Has(const AccessibleInfo& info, Interface interface) const;
  // Appends an object reference, (so); the null reference for id 0.
  int AppendReference(sd_bus_message* m, AccessibleId id) const;
  // The application's parent: the registry's desktop once embedded.
  int AppendDesktop(sd_bus_message* m) const;
  // The extents in AT-SPI's coordinate type: 0 screen, 1 the window's, 2 the parent's.
  Rect ExtentsIn(const AccessibleInfo& info, std::uint32_t coordType) const;

  ClipboardService& clipboard() { return clipboard_; }
  const std::string& toolkitVersion() const { return toolkitVersion_; }
  std::int32_t applicationId = 0;  // the registry gives it

 private:
  struct Registration {
    AtspiObjects* self;
    Interface interface;
  };
  static int Find(sd_bus* bus, const char* path, const char* interface, void* userdata, void** found,
                  sd_bus_error* error);

  ClipboardService& clipboard_;
  std::string toolkitVersion_;
  AccessibleTree* tree_ = nullptr;
  bool changed_ = false;
  std::string uniqueName_;
  std::string desktopBus_, desktopPath_;
  Registration registrations_[static_cast<int>(Interface::Count)];
  std::vector<BusSlot> slots_;
};

}  // namespace platform::x11
