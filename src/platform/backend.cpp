#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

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

}  // namespace platform
