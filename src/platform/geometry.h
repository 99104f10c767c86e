// Plain geometry, picture views and window ids shared by the portable code and the backends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// 0 means "no window".
using WindowId = std::uint32_t;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are not included.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Intersect(const Rect& o) const;
  Rect Union(const Rect& o) const;  // an empty side is ignored
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Rect::Intersect(const Rect& o) const {
  Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
         bottom < o.bottom ? bottom : o.bottom};
  if (r.Empty()) return {};
  return r;
}

inline Rect Rect::Union(const Rect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {left < o.left ? left : o.left, top < o.top ? top : o.top, right > o.right ? right : o.right,
          bottom > o.bottom ? bottom : o.bottom};
}

// A 24-bit picture: rows top to bottom, three bytes a pixel in the order blue, green, red.
struct PixelView {
  const std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
};

struct MutablePixelView {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  operator PixelView() const { return {bits, width, height, stride}; }
};

// 32-bit pixels 0xAARRGGBB, rows top to bottom. Used for window and notification-area icons.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  // The same picture's name in the desktop's icon theme (freedesktop icon naming), for hosts
  // that draw it in their own style; empty when it has none.
  std::string themeName;
};

// Which pixels belong to a window: one byte a pixel, non-zero inside. Outside pixels are
// see-through and let the mouse through to what lies below.
struct ShapeMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> inside;
};

}  // namespace platform
