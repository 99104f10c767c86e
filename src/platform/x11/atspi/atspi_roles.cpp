#include "platform/x11/atspi/atspi_roles.h"

namespace platform::x11::atspi {
namespace {

// AtspiStateType.
enum : std::uint32_t {
  kActive = 1,
  kChecked = 4,
  kCollapsed = 5,
  kEditable = 7,
  kEnabled = 8,
  kExpandable = 9,
  kExpanded = 10,
  kFocusable = 11,
  kFocused = 12,
  kModal = 16,
  kMultiLine = 17,
  kSelectable = 22,
  kSelected = 23,
  kSensitive = 24,
  kShowing = 25,
  kSingleLine = 26,
  kVisible = 30,
  kSelectableText = 38,
  kCheckable = 41,
  kHasPopup = 42,
  kReadOnly = 43,
};

struct StateMap {
  std::uint32_t bit;
  std::uint32_t state;
  const char* name;
};

constexpr StateMap kStates[] = {
    {kAccEnabled, kEnabled, "enabled"},           {kAccVisible, kVisible, "visible"},
    {kAccShowing, kShowing, "showing"},           {kAccFocusable, kFocusable, "focusable"},
    {kAccFocused, kFocused, "focused"},           {kAccActive, kActive, "active"},
    {kAccCheckable, kCheckable, "checkable"},     {kAccChecked, kChecked, "checked"},
    {kAccSelectable, kSelectable, "selectable"},  {kAccSelected, kSelected, "selected"},
    {kAccEditable, kEditable, "editable"},        {kAccReadOnly, kReadOnly, "read-only"},
    {kAccSingleLine, kSingleLine, "single-line"}, {kAccMultiLine, kMultiLine, "multi-line"},
    {kAccExpandable, kExpandable, "expandable"},  {kAccExpanded, kExpanded, "expanded"},
    {kAccHasPopup, kHasPopup, "has-popup"},       {kAccModal, kModal, "modal"},
};

void Set(std::array<std::uint32_t, 2>& words, std::uint32_t state) { words[state / 32] |= 1u << (state % 32); }

}  // namespace

RoleCode RoleOf(const AccessibleInfo& info) {
  switch (info.role) {
    case AccessibleRole::Application:
      return {75, "application"};
    case AccessibleRole::Frame:
      return {23, "frame"};
    case AccessibleRole::Label:
      return {29, "label"};
    case AccessibleRole::Text:
      // An editable box is an entry to screen readers; a read-only one a text.
      if (info.text && info.text->editable && !(info.states & kAccMultiLine)) return {79, "entry"};
      return {61, "text"};
    case AccessibleRole::SpinButton:
      return {52, "spin button"};
    case AccessibleRole::ComboBox:
      return {11, "combo box"};
    case AccessibleRole::List:
      return {31, "list"};
    case AccessibleRole::ListItem:
      return {32, "list item"};
    case AccessibleRole::CheckBox:
      return {7, "check box"};
    case AccessibleRole::RadioButton:
      return {44, "radio button"};
    case AccessibleRole::Grouping:
      // Screen readers speak a panel's name when the focus enters it, as GTK's and Qt's groups.
      return {39, "panel"};
    case AccessibleRole::PushButton:
      return {43, "push button"};
    case AccessibleRole::Link:
      return {88, "link"};
    case AccessibleRole::PopupMenu:
      return {41, "popup menu"};
    case AccessibleRole::MenuItem:
      return {35, "menu item"};
    case AccessibleRole::Separator:
      return {50, "separator"};
    case AccessibleRole::ToolTip:
      return {64, "tool tip"};
    case AccessibleRole::Panel:
      return {39, "panel"};
  }
  return {39, "panel"};
}

std::array<std::uint32_t, 2> StateWords(const AccessibleInfo& info) {
  std::array<std::uint32_t, 2> words{};
  for (const StateMap& map : kStates) {
    if (info.states & map.bit) Set(words, map.state);
  }
  // Enabled is also "sensitive" to clients (Orca reads the latter).
  if (info.states & kAccEnabled) Set(words, kSensitive);
  if ((info.states & kAccExpandable) && !(info.states & kAccExpanded)) Set(words, kCollapsed);
  if (info.text) Set(words, kSelectableText);
  return words;
}

const char* StateName(std::uint32_t bit) {
  for (const StateMap& map : kStates) {
    if (map.bit == bit) return map.name;
  }
  return nullptr;
}

}  // namespace platform::x11::atspi
