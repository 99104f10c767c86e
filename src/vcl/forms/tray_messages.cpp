#include "vcl/forms/tray_messages.h"

#include <cstdint>
#include <map>
#include <utility>

namespace vcl {

namespace {

using Key = std::pair<platform::WindowId, std::uint32_t>;

std::map<Key, std::uint32_t>& Messages() {
  static std::map<Key, std::uint32_t> messages;
  return messages;
}

}  // namespace

void SetTrayCallbackMessage(platform::WindowId owner, std::uint32_t id, std::uint32_t msg) {
  if (msg == 0) {
    ForgetTrayCallbackMessage(owner, id);
  } else {
    Messages()[{owner, id}] = msg;
  }
}

void ForgetTrayCallbackMessage(platform::WindowId owner, std::uint32_t id) { Messages().erase({owner, id}); }

void ForgetTrayCallbackMessages(platform::WindowId owner) {
  auto& messages = Messages();
  messages.erase(messages.lower_bound({owner, 0}), messages.upper_bound({owner, UINT32_MAX}));
}

std::uint32_t TrayCallbackMessage(platform::WindowId owner, std::uint32_t id) {
  const auto& messages = Messages();
  auto it = messages.find({owner, id});
  return it == messages.end() ? 0 : it->second;
}

}  // namespace vcl
