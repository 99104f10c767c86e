// The picture of one window as the X server wants it: one XImage in the visual's pixel format,
// in shared memory when the server allows it. It is kept, so an Expose is answered from it
// without asking the program to paint again.
#pragma once

#include "platform/geometry.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

class Surface {
 public:
  Surface(Connection& connection, Drawable target);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Converts the part `dirty` of `picture` into the kept image (sized to the picture) and shows it.
  void Present(const PixelView& picture, const Rect& dirty);
  // Shows the kept image again in `area`; nothing before the first Present.
  void Repaint(const Rect& area);

 private:
  void Resize(int width, int height);
  bool CreateSharedImage(int width, int height);
  void CreatePlainImage(int width, int height);
  void Release();
  void WaitForPendingPut();
  void Convert(const PixelView& picture, const Rect& area);
  void Put(const Rect& area);

  Connection& connection_;
  Drawable target_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
  bool putPending_ = false;  // the server may still read the shared image
};

}  // namespace platform::x11
