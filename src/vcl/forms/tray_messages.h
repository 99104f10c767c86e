// The window message each notification-area icon reports with.
//
// The shell functions above the library record the number when they add an icon (or change its
// message); the owning form turns the backend's TrayNotify event into that message, with the icon
// id as WParam and the event code as LParam, and dispatches it by number like any other. Keeping
// only the number here lets the library deliver the message without knowing the layer above it.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace vcl {

void SetTrayCallbackMessage(platform::WindowId owner, std::uint32_t id, std::uint32_t msg);
void ForgetTrayCallbackMessage(platform::WindowId owner, std::uint32_t id);
// The window is going away: its icons report nothing more.
void ForgetTrayCallbackMessages(platform::WindowId owner);
// 0: the icon reports nothing.
std::uint32_t TrayCallbackMessage(platform::WindowId owner, std::uint32_t id);

}  // namespace vcl
