// The program's windows and controls as the tree screen readers walk: the application, its shown
// windows (forms, open menus and lists, the hint), their controls and the controls' parts. Ids are
// given on first sight and never reused; every request looks the object up again through a tracked
// reference, so that a control freed between two requests reads as gone.
#pragma once

#include <optional>
#include <string>

#include "platform/accessibility.h"

namespace vcl {

class TControl;
class TPopupSurface;

class TAccessibleTree final : public platform::AccessibleTree {
 public:
  static constexpr platform::AccessibleId kRootId = 1;

  platform::AccessibleId Root() override { return kRootId; }
  std::optional<platform::AccessibleInfo> Describe(platform::AccessibleId id) override;
  bool SetText(platform::AccessibleId id, const std::string& utf8) override;
  bool SetValue(platform::AccessibleId id, double value) override;
  bool DoAction(platform::AccessibleId id, int index) override;
  bool Focus(platform::AccessibleId id) override;
  bool SetSelection(platform::AccessibleId id, int start, int end) override;

  // The ids of objects and parts, given on first use.
  static platform::AccessibleId IdOf(const TControl& control);
  static platform::AccessibleId IdOf(const TPopupSurface& popup);
  static platform::AccessibleId IdOfPart(platform::AccessibleId owner, int index);
};

// Whether a screen reader may be listening: events are worth building.
bool AccessibilityListening();
// Passes an event to the backend's bridge, when anybody listens.
void NotifyAccessible(const platform::AccessibleEvent& event);
// The common events, for an object of the tree.
void NotifyAccessible(platform::AccessibleEvent::Kind kind, platform::AccessibleId id);
void NotifyAccessibleState(platform::AccessibleId id, std::uint32_t state, bool on);
// The text of `describer` changed: so did the description of the controls it describes.
void NotifyAccessibleDescribed(const TControl& describer);

}  // namespace vcl
