// The five cursor shapes, created once from the core cursor font.
#pragma once

#include "platform/x11/xlib.h"
// xlib.h first: it removes macros that would clash with the names in backend.h.
#include "platform/backend.h"

namespace platform::x11 {

class CursorSet {
 public:
  explicit CursorSet(Display* display);
  ~CursorSet();
  CursorSet(const CursorSet&) = delete;
  CursorSet& operator=(const CursorSet&) = delete;

  Cursor For(CursorShape shape) const;

 private:
  Display* display_;
  Cursor arrow_, iBeam_, hand_, help_, wait_;
};

}  // namespace platform::x11
