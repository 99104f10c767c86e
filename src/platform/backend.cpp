#include "platform/backend.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {
namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

std::uint64_t& Serial() {
  static std::uint64_t serial = 0;
  return serial;
}
}  // namespace

Backend& Current() {
  auto& backend = Slot();
  if (!backend) {
    std::fputs("baudora: no backend installed\n", stderr);
    std::abort();
  }
  return *backend;
}

void Install(std::unique_ptr<Backend> backend) {
  Slot() = std::move(backend);
  ++Serial();
}

void Uninstall() {
  Slot().reset();
  ++Serial();
}

std::uint64_t InstallSerial() { return Serial(); }

AccessibilityService& Backend::Accessibility() {
  static AccessibilityService nobody;
  return nobody;
}

namespace {

// Squared distance from a point to the nearest point of a rectangle; 0 inside it.
std::int64_t DistanceSquared(const Rect& r, Point p) {
  const std::int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - (r.right - 1) : 0;
  const std::int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - (r.bottom - 1) : 0;
  return dx * dx + dy * dy;
}

Rect Nearest(const std::vector<Rect>& monitors, Point p) {
  Rect best = monitors.front();
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const Rect& m : monitors) {
    const std::int64_t d = DistanceSquared(m, p);
    if (d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// Overlapping monitors (a mirrored or virtual one) go to the first listed, the primary first.
Rect Backend::MonitorAt(Point point) { return Nearest(Monitors(), point); }

Rect Backend::MonitorOf(const Rect& area) {
  const std::vector<Rect> monitors = Monitors();
  Rect best;
  std::int64_t bestShare = 0;
  for (const Rect& m : monitors) {
    const Rect shared = m.Intersect(area);
    const std::int64_t share = shared.Empty() ? 0 : std::int64_t{shared.Width()} * shared.Height();
    if (share > bestShare) {
      best = m;
      bestShare = share;
    }
  }
  if (bestShare > 0) return best;
  return Nearest(monitors, {area.left + area.Width() / 2, area.top + area.Height() / 2});
}

}  // namespace platform
