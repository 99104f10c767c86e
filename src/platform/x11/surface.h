// Puts a window's picture on the X server in the visual's pixel format. Nothing of it is kept
// here: the program keeps its picture and presents it again when the server reports a part lost,
// so a second copy of every window (and a shared-memory segment for it) would only cost memory.
#pragma once

#include <vector>

#include "platform/geometry.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

class Surface {
 public:
  Surface(Connection& connection, Drawable target);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Converts the part `dirty` of `picture` and puts it on the window, a band of rows at a time.
  void Present(const PixelView& picture, const Rect& dirty);

 private:
  void Convert(const PixelView& picture, const Rect& area, XImage& band);

  Connection& connection_;
  Drawable target_;
  GC gc_ = nullptr;
  std::vector<char> band_;  // the converted rows of one put
};

}  // namespace platform::x11
