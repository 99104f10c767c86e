// The five cursor shapes, each created from the core cursor font when first asked for: the
// first one loads the cursor theme, which a start that shows no pointer yet need not wait for.
#pragma once

#include <array>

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

  Cursor For(CursorShape shape);

 private:
  Display* display_;
  std::array<Cursor, 5> cursors_{};  // by CursorShape; 0 until created
};

}  // namespace platform::x11
