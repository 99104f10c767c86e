// The value of the X resource Xft.dpi as the desktop's resolution. Kept free of Xlib so that the
// tests can read it without a display.
#pragma once

#include <charconv>
#include <cmath>
#include <string_view>

namespace platform::x11 {

// What a display without the resource (or with a value that makes no sense) is laid out for.
inline constexpr int kDefaultDpi = 96;
// Beyond these a layout of 96 dpi would be scaled below half or past five times its size, which
// no screen asks for; such values are taken for mistakes.
inline constexpr int kMinDpi = 48;
inline constexpr int kMaxDpi = 480;

// "192", "96.0", " 144.5 " (rounded to the nearest whole dot); anything else, or a value outside
// kMinDpi..kMaxDpi, gives kDefaultDpi.
inline int DpiFromResourceValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return kDefaultDpi;
  const long rounded = std::lround(value);
  return rounded >= kMinDpi && rounded <= kMaxDpi ? static_cast<int>(rounded) : kDefaultDpi;
}

}  // namespace platform::x11
