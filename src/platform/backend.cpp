#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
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

void Install(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }

void Uninstall() { Slot().reset(); }

}  // namespace platform
