/*
 * Decides each tray request from the set of (owner, id) pairs and two switches, then records it
 * together with its answer, so refused requests show up in the record too. Add and Delete change
 * the set, while Modify and Balloon only consult it.
 */
#include "platform/headless/headless_services.h"

namespace platform::headless {

bool HeadlessTray::Record(TrayCall call, bool result) {
  call.result = result;
  calls_.push_back(std::move(call));
  return result;
}

bool HeadlessTray::Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) {
  // The insertion stands last so that a refused request leaves the set untouched. A second Add of
  // the same pair gets false from insert itself.
  const bool added = available_ && trayHost_ && windowExists_(owner) && icons_.insert({owner, id}).second;
  return Record({.kind = TrayCall::Kind::Add, .owner = owner, .id = id, .icon = icon, .tip = tipUtf8}, added);
}

bool HeadlessTray::Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) {
  return Record({.kind = TrayCall::Kind::Modify, .owner = owner, .id = id, .icon = icon, .tip = tipUtf8},
                available_ && IconExists(owner, id));
}

bool HeadlessTray::Delete(WindowId owner, std::uint32_t id) {
  const bool removed = available_ && icons_.erase({owner, id}) != 0;
  return Record({.kind = TrayCall::Kind::Delete, .owner = owner, .id = id}, removed);
}

bool HeadlessTray::Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
                           BalloonIcon icon, int timeoutMilliseconds) {
  // Without a tray host the icon is not required, but the owner window still has to exist.
  return Record({.kind = TrayCall::Kind::Balloon,
                 .owner = owner,
                 .id = id,
                 .title = titleUtf8,
                 .text = textUtf8,
                 .balloonIcon = icon,
                 .timeoutMilliseconds = timeoutMilliseconds},
                available_ && windowExists_(owner) && (IconExists(owner, id) || !trayHost_));
}

}  // namespace platform::headless
