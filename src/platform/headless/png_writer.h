// Writes 24-bit pictures as PNG files (for screenshots of headless tests).
#pragma once

#include <string>

#include "platform/geometry.h"

namespace platform::headless {

// `picture` holds blue, green, red bytes as everywhere in the backend; the file is 8-bit RGB.
// False when the picture is empty or the file cannot be written.
bool WriteRgbPng(const std::string& path, const PixelView& picture);

}  // namespace platform::headless
