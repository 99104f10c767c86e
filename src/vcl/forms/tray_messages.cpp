#include "vcl/forms/tray_messages.h"

namespace vcl {

namespace {

TrayIconHooks& Hooks() {
  static TrayIconHooks hooks;
  return hooks;
}

}  // namespace

void SetTrayIconHooks(const TrayIconHooks& hooks) { Hooks() = hooks; }

std::uint32_t TrayCallbackMessage(platform::WindowId owner, std::uint32_t id) {
  const auto lookup = Hooks().callbackMessage;
  return lookup ? lookup(owner, id) : 0;
}

void ForgetTrayCallbackMessages(platform::WindowId owner) {
  if (const auto gone = Hooks().windowGone) gone(owner);
}

}  // namespace vcl
