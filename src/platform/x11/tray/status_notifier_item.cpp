#include "platform/x11/tray/status_notifier_item.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/x11/tray/icon_pixels.h"

namespace platform::x11 {
namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// The sizes panels ask for most: 22 and 24 for the usual panel heights, 48 for large ones. A
// panel picks the nearest and scales it.
constexpr int kPixmapSizes[] = {22, 24, 48};

// The object path that says "no menu" (KDE's convention, which the other hosts follow).
constexpr const char* kNoMenu = "/NO_DBUSMENU";

// The icon has no menu and does nothing when clicked or scrolled; the calls are answered so
// that the panel does not wait for them.
int Ignore(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, ""); }

}  // namespace

StatusNotifierItem::StatusNotifierItem(std::shared_ptr<BusConnection> connection, std::string path, std::string id,
                                       WindowId window, const IconImage& icon, const std::string& tipUtf8)
    : connection_(std::move(connection)), path_(std::move(path)), id_(std::move(id)), window_(window), tip_(tipUtf8) {
  SetPicture(icon);
  // Any peer may call the item's methods: without this sd-bus would ask the bus for the caller's
  // credentials, a blocking round trip, on connections it does not trust.
  constexpr std::uint64_t kAnyCaller = SD_BUS_VTABLE_UNPRIVILEGED;
  // Properties announce their changes through the item's own New* signals, not through
  // PropertiesChanged: hence no emits-change flags.
  static const sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_PROPERTY("Category", "s", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Id", "s", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Title", "s", GetProperty, 0, 0),
      SD_BUS_PROPERTY("Status", "s", GetProperty, 0, 0),
      SD_BUS_PROPERTY("WindowId", "i", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("IconName", "s", GetProperty, 0, 0),
      SD_BUS_PROPERTY("IconThemePath", "s", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("IconPixmap", "a(iiay)", GetProperty, 0, 0),
      SD_BUS_PROPERTY("OverlayIconName", "s", GetProperty, 0, 0),
      SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", GetProperty, 0, 0),
      SD_BUS_PROPERTY("AttentionIconName", "s", GetProperty, 0, 0),
      SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", GetProperty, 0, 0),
      SD_BUS_PROPERTY("AttentionMovieName", "s", GetProperty, 0, 0),
      SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", GetProperty, 0, 0),
      SD_BUS_PROPERTY("ItemIsMenu", "b", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Menu", "o", GetProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_METHOD("Activate", "ii", "", Ignore, kAnyCaller),
      SD_BUS_METHOD("SecondaryActivate", "ii", "", Ignore, kAnyCaller),
      SD_BUS_METHOD("ContextMenu", "ii", "", Ignore, kAnyCaller),
      SD_BUS_METHOD("Scroll", "is", "", Ignore, kAnyCaller),
      SD_BUS_SIGNAL("NewTitle", "", 0),
      SD_BUS_SIGNAL("NewIcon", "", 0),
      SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
      SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
      SD_BUS_SIGNAL("NewToolTip", "", 0),
      SD_BUS_SIGNAL("NewStatus", "s", 0),
      SD_BUS_VTABLE_END,
  };
  if (sd_bus* bus = connection_->bus()) {
    sd_bus_add_object_vtable(bus, object_.out(), path_.c_str(), kItemInterface, kVtable, this);
  }
}

StatusNotifierItem::~StatusNotifierItem() {
  registration_.Reset();
  object_.Reset();
  connection_->Close();
}

void StatusNotifierItem::SetPicture(const IconImage& icon) {
  iconName_ = icon.themeName;
  pixmaps_.clear();
  for (int size : kPixmapSizes) pixmaps_.push_back({size, NetworkOrderArgb(ScaleIcon(icon, size, size))});
}

bool StatusNotifierItem::Register(std::function<void(Registration)> done) {
  sd_bus* bus = connection_->bus();
  if (!bus || !object_) return false;
  sd_bus_message* call = nullptr;
  if (sd_bus_message_new_method_call(bus, &call, kWatcherName, kWatcherPath, kWatcherName,
                                     "RegisterStatusNotifierItem") < 0) {
    return false;
  }
  // A missing watcher is answered at once by the bus instead of starting one.
  sd_bus_message_set_auto_start(call, 0);
  // The object path form: the watcher takes the sender's unique name as the item's service.
  int r = sd_bus_message_append(call, "s", path_.c_str());
  if (r >= 0) r = sd_bus_call_async(bus, registration_.out(), call, OnRegistered, this, 0);
  sd_bus_message_unref(call);
  if (r < 0) return false;
  done_ = std::move(done);
  return true;
}

int StatusNotifierItem::OnRegistered(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto* self = static_cast<StatusNotifierItem*>(userdata);
  Registration result = Registration::Taken;
  if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
    const std::string_view name = error->name ? error->name : "";
    result = name == SD_BUS_ERROR_SERVICE_UNKNOWN || name == SD_BUS_ERROR_NAME_HAS_NO_OWNER ? Registration::NoWatcher
                                                                                            : Registration::Refused;
  }
  std::function<void(Registration)> done = std::move(self->done_);
  self->done_ = nullptr;
  self->registration_.Reset();
  // May destroy the item: nothing of it is touched after this.
  if (done) done(result);
  return 1;
}

void StatusNotifierItem::Update(const IconImage& icon, const std::string& tipUtf8) {
  SetPicture(icon);
  tip_ = tipUtf8;
  sd_bus* bus = connection_->bus();
  if (!bus || !object_) return;
  for (const char* signal : {"NewIcon", "NewToolTip", "NewTitle"}) {
    sd_bus_emit_signal(bus, path_.c_str(), kItemInterface, signal, "");
  }
}

int StatusNotifierItem::AppendPixmaps(sd_bus_message* reply) const {
  int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
  for (const Pixmap& pixmap : pixmaps_) {
    if (r >= 0) r = sd_bus_message_open_container(reply, 'r', "iiay");
    if (r >= 0) r = sd_bus_message_append(reply, "ii", pixmap.size, pixmap.size);
    if (r >= 0) r = sd_bus_message_append_array(reply, 'y', pixmap.bytes.data(), pixmap.bytes.size());
    if (r >= 0) r = sd_bus_message_close_container(reply);
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  return r;
}

int StatusNotifierItem::GetProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                                    void* userdata, sd_bus_error*) {
  const auto* self = static_cast<const StatusNotifierItem*>(userdata);
  const std::string_view name = property;
  if (name == "Category") return sd_bus_message_append(reply, "s", "ApplicationStatus");
  if (name == "Id") return sd_bus_message_append(reply, "s", self->id_.c_str());
  if (name == "Title") return sd_bus_message_append(reply, "s", self->tip_.c_str());
  if (name == "Status") return sd_bus_message_append(reply, "s", "Active");
  if (name == "WindowId") return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(self->window_));
  // A host draws the theme's picture of that name where its theme has one, else the pixmaps.
  if (name == "IconName") return sd_bus_message_append(reply, "s", self->iconName_.c_str());
  if (name == "IconPixmap") return self->AppendPixmaps(reply);
  if (name == "ItemIsMenu") return sd_bus_message_append(reply, "b", 0);
  if (name == "Menu") return sd_bus_message_append(reply, "o", kNoMenu);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") {
    return sd_bus_message_append(reply, "a(iiay)", 0);
  }
  if (name == "ToolTip") {
    // (icon name, icon pixmaps, title, description): the tip is the title, with no picture.
    int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
    if (r >= 0) r = sd_bus_message_append(reply, "sa(iiay)ss", "", 0, self->tip_.c_str(), "");
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
  }
  // IconThemePath (the system's themes serve), OverlayIconName, AttentionIconName,
  // AttentionMovieName: none.
  return sd_bus_message_append(reply, "s", "");
}

}  // namespace platform::x11
