// What the desktop tells a program about itself: the resolution it lays out for, and where the
// program's own file lies.
#include <filesystem>
#include <system_error>

#include "platform/x11/x11_backend.h"
#include "platform/x11/xft_dpi.h"

namespace platform::x11 {

// Xft.dpi from the resource database the desktop put on the root window (RESOURCE_MANAGER, as
// xrdb loads it), read once per connection as toolkits do. The size the server reports for the
// screen is not used: it is often made up (Xvfb's gives 100 dpi). A desktop that changes Xft.dpi
// while the program runs (a PropertyNotify of RESOURCE_MANAGER on the root window) is not followed;
// it could be, as Event::DpiChanged, which the forms already scale to.
int X11Backend::ScreenDpi() {
  const char* resources = XResourceManagerString(display_);
  if (!resources) return kDefaultDpi;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) return kDefaultDpi;
  char* type = nullptr;
  XrmValue value{};
  int dpi = kDefaultDpi;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    dpi = DpiFromResourceValue(value.addr);
  }
  XrmDestroyDatabase(database);
  return dpi;
}

std::string X11Backend::ProgramPath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace platform::x11
