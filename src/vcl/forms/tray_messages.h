// The window message each notification-area icon reports with.
//
// The icons are recorded by the shell functions above the library (winapi's Shell_NotifyIconA),
// each with the message it reports with. The owning form turns the backend's TrayNotify event
// into that message, with the icon id as WParam and the event code as LParam, and dispatches it
// by number like any other. The library asks the record through these hooks, which that layer
// sets, so that it delivers the message without knowing the layer above it.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace vcl {

struct TrayIconHooks {
  // The message of an icon; 0: it reports nothing.
  std::uint32_t (*callbackMessage)(platform::WindowId owner, std::uint32_t id) = nullptr;
  // The window is going away: the records of its icons go too.
  void (*windowGone)(platform::WindowId owner) = nullptr;
};
void SetTrayIconHooks(const TrayIconHooks& hooks);

// 0 when no hooks are set.
std::uint32_t TrayCallbackMessage(platform::WindowId owner, std::uint32_t id);
// The window is going away: its icons report nothing more.
void ForgetTrayCallbackMessages(platform::WindowId owner);

}  // namespace vcl
