#include "runtime/startup_trace.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace startup_trace {
namespace {

bool Enabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("BAUDORA_STARTUP_TRACE");
    return value && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

}  // namespace

void Mark(const char* what) {
  if (!Enabled()) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const double ms = std::chrono::duration<double, std::milli>(now).count();
  const double cpu = 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  // The font loader marks from its own thread.
  static std::mutex mutex;
  static std::array<const char*, 32> seen{};
  static std::size_t count = 0;
  const std::lock_guard<std::mutex> lock(mutex);
  for (std::size_t i = 0; i < count; ++i) {
    if (seen[i] == what) return;
  }
  if (count < seen.size()) seen[count++] = what;
  std::fprintf(stderr, "startup %s %.3f %.3f\n", what, cpu, ms);
}

}  // namespace startup_trace
