// Window and notification-area icons made from the program's 32-bit pictures.
#pragma once

#include <utility>

#include "platform/geometry.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

// Owns an icon handle made by CreateIconIndirect.
class IconHandle {
 public:
  IconHandle() = default;
  explicit IconHandle(HICON icon) : icon_(icon) {}
  ~IconHandle() {
    if (icon_) DestroyIcon(icon_);
  }
  IconHandle(IconHandle&& other) noexcept : icon_(std::exchange(other.icon_, nullptr)) {}
  IconHandle& operator=(IconHandle&& other) noexcept {
    if (this != &other) {
      if (icon_) DestroyIcon(icon_);
      icon_ = std::exchange(other.icon_, nullptr);
    }
    return *this;
  }
  IconHandle(const IconHandle&) = delete;
  IconHandle& operator=(const IconHandle&) = delete;

  HICON get() const { return icon_; }
  explicit operator bool() const { return icon_ != nullptr; }

 private:
  HICON icon_ = nullptr;
};

// The picture as an icon with its alpha channel; empty for an empty or inconsistent picture.
IconHandle IconFromImage(const IconImage& image);

}  // namespace platform::win32
