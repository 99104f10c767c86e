#include "vcl/forms/accessible_tree.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "runtime/codepage.h"
#include "vcl/forms/application.h"
#include "vcl/forms/form.h"
#include "vcl/forms/hint_window.h"
#include "vcl/forms/popup_surface.h"

namespace vcl {
namespace {

using platform::AccessibleId;
using platform::AccessibleInfo;

// What an id stands for: a control, an opened pop-up (by its window), or a part of either.
struct Entry {
  TTracked<TControl> control;
  platform::WindowId popupWindow = 0;
  AccessibleId owner = 0;  // for a part
  int part = -1;
};

struct Registry {
  std::unordered_map<AccessibleId, Entry> entries;
  std::map<std::pair<AccessibleId, int>, AccessibleId> parts;
  AccessibleId next = TAccessibleTree::kRootId + 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The object behind an id, as it is now.
struct Target {
  TControl* control = nullptr;
  TPopupSurface* popup = nullptr;
  int part = -1;
  AccessibleId owner = 0;
  TAccessibleObject* Object() const {
    if (control) return control;
    return popup;
  }
};

std::optional<Target> Resolve(AccessibleId id) {
  Registry& registry = TheRegistry();
  auto it = registry.entries.find(id);
  if (it == registry.entries.end()) return std::nullopt;
  const Entry& entry = it->second;
  if (entry.part >= 0) {
    std::optional<Target> owner = Resolve(entry.owner);
    if (!owner || owner->part >= 0 || entry.part >= owner->Object()->AccessiblePartCount()) return std::nullopt;
    owner->part = entry.part;
    owner->owner = entry.owner;
    return owner;
  }
  if (TControl* control = entry.control.Get()) return Target{control, nullptr, -1, 0};
  if (entry.popupWindow && Application) {
    auto* popup = dynamic_cast<TPopupSurface*>(Application->WindowOf(entry.popupWindow));
    if (popup && popup->IsOpen() && popup->AccessibleIdGiven() == id) return Target{nullptr, popup, -1, 0};
  }
  // Gone for good: the id is never given again.
  registry.entries.erase(it);
  return std::nullopt;
}

// The text of a hint up to its first line break, and before a '|'.
std::string FirstLineOfHint(const AnsiString& hint) {
  const std::size_t end = hint.find_first_of("|\r\n");
  return AnsiToUtf8(hint.substr(0, end));
}

void CollectControls(const TWinControl& parent, std::vector<const TControl*>& out) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    const TControl* child = parent.Controls(i);
    out.push_back(child);
    if (const auto* w = dynamic_cast<const TWinControl*>(child)) CollectControls(*w, out);
  }
}

// The text a control shows, as its description gives it to the controls it describes.
std::string ShownText(const TControl& control) {
  AccessibleInfo info;
  control.DescribeAccessible(info);
  return info.text ? info.text->utf8 : info.name;
}

// The parts of a control that take the focus in its place (a group's radio items): a describer
// of the control describes them too, as the focus is on them.
std::vector<AccessibleId> FocusableParts(const TControl& control) {
  std::vector<AccessibleId> ids;
  for (int i = 0; i < control.AccessiblePartCount(); ++i) {
    AccessibleInfo part;
    control.DescribeAccessiblePart(i, part);
    if (part.states & platform::kAccFocusable)
      ids.push_back(TAccessibleTree::IdOfPart(TAccessibleTree::IdOf(control), i));
  }
  return ids;
}

// The controls of the form naming or described by this one, the ones it names or describes, and
// the name and description they give it.
void AddRelations(const TControl& control, AccessibleInfo& info) {
  if (const TControl* target = control.AccessibleLabelTarget()) info.labelFor.push_back(TAccessibleTree::IdOf(*target));
  if (const TControl* describer = control.AccessibleDescriber()) {
    info.describedBy.push_back(TAccessibleTree::IdOf(*describer));
    info.description = ShownText(*describer);
  }
  const TCustomForm* form = control.ParentForm();
  if (!form) return;
  std::vector<const TControl*> all;
  CollectControls(*form, all);
  for (const TControl* c : all) {
    if (c->AccessibleDescriber() == &control) {
      info.descriptionFor.push_back(TAccessibleTree::IdOf(*c));
      for (AccessibleId part : FocusableParts(*c)) info.descriptionFor.push_back(part);
    }
    if (c->AccessibleLabelTarget() != &control) continue;
    info.labelledBy.push_back(TAccessibleTree::IdOf(*c));
    if (info.name.empty()) info.name = AnsiToUtf8(c->Caption());
  }
}

AccessibleInfo DescribeControl(const TControl& control, AccessibleId id) {
  AccessibleInfo info;
  info.id = id;
  control.DescribeAccessible(info);
  info.extents = control.AccessibleScreenRect();
  if (const TWinControl* parent = control.Parent()) {
    info.parent = TAccessibleTree::IdOf(*parent);
  } else {
    info.parent = TAccessibleTree::kRootId;
  }
  if (const auto* w = dynamic_cast<const TWinControl*>(&control)) {
    for (int i = 0; i < w->ControlCount(); ++i) {
      const TControl* child = w->Controls(i);
      if (child->Visible() && !child->AccessibleIgnored()) info.children.push_back(TAccessibleTree::IdOf(*child));
    }
  }
  for (int i = 0; i < control.AccessiblePartCount(); ++i) info.children.push_back(TAccessibleTree::IdOfPart(id, i));
  AddRelations(control, info);
  if (info.name.empty()) info.name = FirstLineOfHint(control.Hint());
  if (info.description.empty() && info.describedBy.empty()) info.description = AnsiToUtf8(control.Hint());
  return info;
}

AccessibleInfo DescribePopup(const TPopupSurface& popup, AccessibleId id) {
  AccessibleInfo info;
  info.id = id;
  popup.DescribeAccessible(info);
  info.extents = popup.AccessibleScreenRect();
  info.parent = TAccessibleTree::kRootId;
  for (int i = 0; i < popup.AccessiblePartCount(); ++i) info.children.push_back(TAccessibleTree::IdOfPart(id, i));
  return info;
}

AccessibleInfo DescribePart(const Target& target, AccessibleId id) {
  AccessibleInfo info;
  info.id = id;
  info.parent = target.owner;
  const TAccessibleObject* object = target.Object();
  object->DescribeAccessiblePart(target.part, info);
  info.extents = object->AccessiblePartScreenRect(target.part);
  const TControl* describer = target.control ? target.control->AccessibleDescriber() : nullptr;
  if (describer && (info.states & platform::kAccFocusable)) {
    info.describedBy = {TAccessibleTree::IdOf(*describer)};
    info.description = ShownText(*describer);
  }
  return info;
}

// The windows shown now, in the order they were made.
std::vector<AccessibleId> TopLevelIds() {
  std::vector<AccessibleId> ids;
  if (!Application) return ids;
  for (TNativeWindow* window : Application->Windows()) {
    if (auto* form = dynamic_cast<TCustomForm*>(window)) {
      if (form->Visible()) ids.push_back(TAccessibleTree::IdOf(*form));
    } else if (auto* popup = dynamic_cast<TPopupSurface*>(window)) {
      if (popup->IsOpen()) ids.push_back(TAccessibleTree::IdOf(*popup));
    } else if (auto* hint = dynamic_cast<THintWindow*>(window)) {
      if (hint->IsShown()) ids.push_back(TAccessibleTree::IdOf(*hint));
    }
  }
  return ids;
}

}  // namespace

AccessibleId TAccessibleTree::IdOf(const TControl& control) {
  if (control.accessibleId_ == 0) {
    Registry& registry = TheRegistry();
    control.accessibleId_ = registry.next++;
    registry.entries[control.accessibleId_].control = const_cast<TControl*>(&control);
  }
  return control.accessibleId_;
}

AccessibleId TAccessibleTree::IdOf(const TPopupSurface& popup) {
  if (popup.accessibleId_ == 0) {
    Registry& registry = TheRegistry();
    popup.accessibleId_ = registry.next++;
    registry.entries[popup.accessibleId_].popupWindow = popup.WindowId();
  }
  return popup.accessibleId_;
}

AccessibleId TAccessibleTree::IdOfPart(AccessibleId owner, int index) {
  Registry& registry = TheRegistry();
  auto [it, added] = registry.parts.try_emplace({owner, index}, 0);
  if (added) {
    it->second = registry.next++;
    Entry& entry = registry.entries[it->second];
    entry.owner = owner;
    entry.part = index;
  }
  return it->second;
}

std::optional<AccessibleInfo> TAccessibleTree::Describe(AccessibleId id) {
  if (id == kRootId) {
    AccessibleInfo info;
    info.id = id;
    info.role = platform::AccessibleRole::Application;
    if (Application) info.name = AnsiToUtf8(Application->Title());
    info.children = TopLevelIds();
    return info;
  }
  const std::optional<Target> target = Resolve(id);
  if (!target) return std::nullopt;
  if (target->part >= 0) return DescribePart(*target, id);
  if (target->control) return DescribeControl(*target->control, id);
  return DescribePopup(*target->popup, id);
}

bool TAccessibleTree::SetText(AccessibleId id, const std::string& utf8) {
  const std::optional<Target> target = Resolve(id);
  return target && target->part < 0 && target->Object()->SetAccessibleText(Utf8ToAnsi(utf8));
}

bool TAccessibleTree::SetValue(AccessibleId id, double value) {
  const std::optional<Target> target = Resolve(id);
  return target && target->part < 0 && target->Object()->SetAccessibleValue(value);
}

bool TAccessibleTree::DoAction(AccessibleId id, int index) {
  const std::optional<Target> target = Resolve(id);
  return target && target->Object()->DoAccessibleAction(target->part, index);
}

bool TAccessibleTree::Focus(AccessibleId id) {
  const std::optional<Target> target = Resolve(id);
  return target && target->part < 0 && target->Object()->FocusAccessible();
}

bool TAccessibleTree::SetSelection(AccessibleId id, int start, int end) {
  const std::optional<Target> target = Resolve(id);
  return target && target->part < 0 && target->Object()->SetAccessibleSelection(start, end);
}

bool AccessibilityListening() { return platform::Current().Accessibility().Listening(); }

void NotifyAccessible(const platform::AccessibleEvent& event) {
  platform::AccessibilityService& service = platform::Current().Accessibility();
  if (service.Listening()) service.Notify(event);
}

void NotifyAccessible(platform::AccessibleEvent::Kind kind, AccessibleId id) {
  platform::AccessibleEvent event;
  event.kind = kind;
  event.id = id;
  NotifyAccessible(event);
}

void NotifyAccessibleDescribed(const TControl& describer) {
  if (!AccessibilityListening()) return;
  const TCustomForm* form = describer.ParentForm();
  if (!form) return;
  std::vector<const TControl*> all;
  CollectControls(*form, all);
  for (const TControl* c : all) {
    // A group's item that takes the focus speaks for it (the group too would have it said twice).
    if (c->AccessibleDescriber() == &describer) {
      NotifyAccessible(platform::AccessibleEvent::Kind::DescriptionChanged, c->AccessibleFocusId());
    }
  }
}

void NotifyAccessibleState(AccessibleId id, std::uint32_t state, bool on) {
  platform::AccessibleEvent event;
  event.kind = platform::AccessibleEvent::Kind::StateChanged;
  event.id = id;
  event.state = state;
  event.on = on;
  NotifyAccessible(event);
}

}  // namespace vcl
