#include "platform/x11/atspi/atspi_bridge.h"

#include <cstdlib>
#include <cstring>
#include <variant>

#include "platform/x11/atspi/atspi_roles.h"
#include "runtime/utf8.h"

namespace platform::x11 {
namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";
constexpr const char* kWindowEvents = "org.a11y.atspi.Event.Window";
constexpr const char* kFocusEvents = "org.a11y.atspi.Event.Focus";

int Characters(const std::string& utf8) {
  int count = 0;
  utf8::ForEach(utf8, [&count](char32_t) { ++count; });
  return count;
}

}  // namespace

// A signal's "any data": nothing (an int 0), a text, a number or an object.
struct AtspiBridge::Data {
  std::variant<std::monostate, std::string, double, AccessibleId> value;
};

AtspiBridge::AtspiBridge(EventLoop& loop, ClipboardService& clipboard) : loop_(loop), objects_(clipboard, "1") {}

AtspiBridge::~AtspiBridge() { Disconnect(); }

void AtspiBridge::Start() {
  if (status_) return;
  // The switch GTK and Qt honour as well.
  if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::strcmp(off, "1") == 0) return;
  status_ = std::make_unique<A11yStatus>(loop_, [this](bool on, const std::string& address) { OnStatus(on, address); });
  if (!status_->Start()) status_.reset();
}

void AtspiBridge::OnStatus(bool on, const std::string& address) {
  Disconnect();
  if (on) Connect(address);
}

void AtspiBridge::Connect(const std::string& address) {
  bus_ = BusConnection::OpenAddress(loop_, address);
  if (!bus_) return;
  bus_->SetOnLost([this] { Disconnect(); });
  // Our unique name is the destination of the first answer: asking sd-bus for it would wait for
  // the Hello.
  if (sd_bus_call_method_async(bus_->bus(), pending_.out(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetId", OnBusId, this, "") < 0) {
    Disconnect();
  }
}

int AtspiBridge::OnBusId(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto* self = static_cast<AtspiBridge*>(userdata);
  self->pending_.Reset();
  const char* unique = sd_bus_message_get_destination(reply);
  if (sd_bus_message_get_error(reply) || !unique || !self->objects_.Export(self->bus_->bus(), unique)) {
    self->Disconnect();
    return 0;
  }
  self->Embed();
  return 0;
}

void AtspiBridge::Embed() {
  sd_bus_message* call = nullptr;
  int r = sd_bus_message_new_method_call(bus_->bus(), &call, kRegistry, kRootPath, "org.a11y.atspi.Socket", "Embed");
  if (r >= 0) r = sd_bus_message_append(call, "(so)", objects_.uniqueName().c_str(), kRootPath);
  if (r >= 0) r = sd_bus_call_async(bus_->bus(), pending_.out(), call, OnEmbedded, this, 0);
  sd_bus_message_unref(call);
  if (r < 0) Disconnect();
}

int AtspiBridge::OnEmbedded(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto* self = static_cast<AtspiBridge*>(userdata);
  self->pending_.Reset();
  const char* bus = nullptr;
  const char* path = nullptr;
  if (sd_bus_message_get_error(reply) || sd_bus_message_read(reply, "(so)", &bus, &path) < 0) {
    // No registry: the objects stay served for clients that find us by name, but nobody hears events.
    return 0;
  }
  self->objects_.SetDesktop(bus, path);
  self->embedded_ = true;
  self->AnnounceCurrent();
  return 0;
}

// The window that had the keyboard and its focused control before we were embedded were announced
// to nobody: a screen reader running already learns of a new application only from its events.
void AtspiBridge::AnnounceCurrent() {
  const std::optional<AccessibleInfo> root = objects_.Describe(objects_.Root());
  if (!root) return;
  for (AccessibleId window : root->children) {
    const std::optional<AccessibleInfo> info = objects_.Describe(window);
    if (!info || !(info->states & kAccActive)) continue;
    Notify({.kind = AccessibleEvent::Kind::WindowActivated, .id = window});
    if (const AccessibleId focused = FindFocused(window)) {
      Notify({.kind = AccessibleEvent::Kind::Focus, .id = focused});
    }
  }
}

AccessibleId AtspiBridge::FindFocused(AccessibleId id, int depth) const {
  const std::optional<AccessibleInfo> info = objects_.Describe(id);
  if (!info || depth > 64) return 0;
  if (info->states & kAccFocused) return id;
  for (AccessibleId child : info->children) {
    if (const AccessibleId found = FindFocused(child, depth + 1)) return found;
  }
  return 0;
}

void AtspiBridge::Disconnect() {
  embedded_ = false;
  pending_.Reset();
  objects_.Withdraw();
  if (bus_) {
    bus_->SetOnLost(nullptr);
    bus_->Close();
    bus_.reset();
  }
}

void AtspiBridge::Emit(AccessibleId id, const char* interface, const char* member, const char* detail, int detail1,
                       int detail2, const Data& data) {
  sd_bus_message* signal = nullptr;
  int r = sd_bus_message_new_signal(bus_->bus(), &signal, objects_.PathOf(id).c_str(), interface, member);
  if (r >= 0) r = sd_bus_message_append(signal, "sii", detail, detail1, detail2);
  if (const auto* text = std::get_if<std::string>(&data.value)) {
    if (r >= 0) r = sd_bus_message_append(signal, "v", "s", text->c_str());
  } else if (const auto* number = std::get_if<double>(&data.value)) {
    if (r >= 0) r = sd_bus_message_append(signal, "v", "d", *number);
  } else if (const auto* object = std::get_if<AccessibleId>(&data.value)) {
    if (r >= 0) r = sd_bus_message_open_container(signal, 'v', "(so)");
    if (r >= 0) r = objects_.AppendReference(signal, *object);
    if (r >= 0) r = sd_bus_message_close_container(signal);
  } else {
    if (r >= 0) r = sd_bus_message_append(signal, "v", "i", 0);
  }
  if (r >= 0) r = sd_bus_message_append(signal, "a{sv}", 0);
  // Queued: written when the loop finds the bus writable.
  if (r >= 0) sd_bus_send(bus_->bus(), signal, nullptr);
  sd_bus_message_unref(signal);
}

void AtspiBridge::Notify(const AccessibleEvent& event) {
  if (!embedded_ || !bus_ || bus_->closed()) return;
  using Kind = AccessibleEvent::Kind;
  const AccessibleId id = event.id;
  switch (event.kind) {
    case Kind::Focus:
      Emit(id, kObjectEvents, "StateChanged", "focused", 1, 0, {});
      Emit(id, kFocusEvents, "Focus", "", 0, 0, {});
      break;
    case Kind::StateChanged:
      if (const char* name = atspi::StateName(event.state)) {
        Emit(id, kObjectEvents, "StateChanged", name, event.on ? 1 : 0, 0, {});
        if (event.state == kAccEnabled) Emit(id, kObjectEvents, "StateChanged", "sensitive", event.on ? 1 : 0, 0, {});
      }
      break;
    case Kind::NameChanged:
    case Kind::DescriptionChanged: {
      const std::optional<AccessibleInfo> info = objects_.Describe(id);
      if (!info) break;
      const bool name = event.kind == Kind::NameChanged;
      Emit(id, kObjectEvents, "PropertyChange", name ? "accessible-name" : "accessible-description", 0, 0,
           {name ? info->name : info->description});
      break;
    }
    case Kind::ValueChanged: {
      const std::optional<AccessibleInfo> info = objects_.Describe(id);
      if (!info || !info->value) break;
      Emit(id, kObjectEvents, "PropertyChange", "accessible-value", 0, 0, {info->value->current});
      break;
    }
    case Kind::TextInserted:
    case Kind::TextRemoved:
      Emit(id, kObjectEvents, "TextChanged", event.kind == Kind::TextInserted ? "insert" : "delete", event.offset,
           Characters(event.text), {event.text});
      break;
    case Kind::CaretMoved:
      Emit(id, kObjectEvents, "TextCaretMoved", "", event.offset, 0, {});
      break;
    case Kind::SelectionChanged:
      Emit(id, kObjectEvents, "TextSelectionChanged", "", 0, 0, {});
      break;
    case Kind::ChildAdded:
    case Kind::ChildRemoved:
      Emit(id, kObjectEvents, "ChildrenChanged", event.kind == Kind::ChildAdded ? "add" : "remove", event.offset, 0,
           {event.child});
      break;
    case Kind::WindowShown:
    case Kind::WindowHidden:
    case Kind::WindowActivated:
    case Kind::WindowDeactivated: {
      const std::optional<AccessibleInfo> info = objects_.Describe(id);
      const std::string name = info ? info->name : std::string();
      const char* member = event.kind == Kind::WindowShown       ? "Create"
                           : event.kind == Kind::WindowHidden    ? "Destroy"
                           : event.kind == Kind::WindowActivated ? "Activate"
                                                                 : "Deactivate";
      if (event.kind == Kind::WindowActivated || event.kind == Kind::WindowDeactivated) {
        Emit(id, kObjectEvents, "StateChanged", "active", event.kind == Kind::WindowActivated ? 1 : 0, 0, {});
      }
      Emit(id, kWindowEvents, member, "", 0, 0, {name});
      break;
    }
  }
}

}  // namespace platform::x11
