// The connection to the X server and what the backend learns about it once, at start:
// the visual to draw with, the extensions present, the atoms, and the last server time seen.
#pragma once

#include <memory>

#include "platform/x11/atoms.h"
#include "platform/x11/xlib.h"

namespace platform::x11 {

class Connection {
 public:
  // Opens $DISPLAY. Prints one line naming DISPLAY and returns nullptr when it cannot, and also
  // when the display offers no true-colour visual.
  static std::unique_ptr<Connection> Open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int fd() const { return ConnectionNumber(display_); }
  int screen() const { return screen_; }
  ::Window root() const { return root_; }
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }
  Colormap colormap() const { return colormap_; }
  const Atoms& atoms() const { return atoms_; }

  bool hasShape() const { return hasShape_; }
  // RandR 1.5 monitors (with a primary flag) are available.
  bool hasMonitors() const { return hasMonitors_; }

  // Server time of the latest event that carried one; CurrentTime before any.
  Time lastTime() const { return lastTime_; }
  void NoteTime(Time time) {
    if (time != CurrentTime) lastTime_ = time;
  }

  bool WindowManagerRunning() const;

 private:
  Connection() = default;
  bool ChooseVisual();
  void QueryExtensions();

  Display* display_ = nullptr;
  int screen_ = 0;
  ::Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;
  bool ownColormap_ = false;
  Atoms atoms_;
  bool hasShape_ = false;
  bool hasMonitors_ = false;
  Time lastTime_ = CurrentTime;
};

}  // namespace platform::x11
