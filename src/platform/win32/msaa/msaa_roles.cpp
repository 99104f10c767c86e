/*
 * Translates the program's description of an accessible object into MSAA's role and state
 * constants and default action names, and picks the win event for a changed state. The functions
 * keep nothing between calls: the IAccessible objects use the first three on a freshly described
 * target, and the service uses the last when the tree reports a change.
 */
#include "platform/win32/msaa/msaa_roles.h"

#include "platform/win32/windows_api.h"
// windows_api.h first.
#include <oleacc.h>

namespace platform::win32::msaa {

long RoleOf(const AccessibleInfo& info) {
  switch (info.role) {
    case AccessibleRole::Application:
      return ROLE_SYSTEM_APPLICATION;
    case AccessibleRole::Frame:
      // A form is served as its window's client area; the system gives the window object around it.
      return ROLE_SYSTEM_CLIENT;
    case AccessibleRole::Label:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::Text:
      return ROLE_SYSTEM_TEXT;
    case AccessibleRole::SpinButton:
      return ROLE_SYSTEM_SPINBUTTON;
    case AccessibleRole::ComboBox:
      return ROLE_SYSTEM_COMBOBOX;
    case AccessibleRole::List:
      return ROLE_SYSTEM_LIST;
    case AccessibleRole::ListItem:
      return ROLE_SYSTEM_LISTITEM;
    case AccessibleRole::CheckBox:
      return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleRole::RadioButton:
      return ROLE_SYSTEM_RADIOBUTTON;
    case AccessibleRole::Grouping:
      return ROLE_SYSTEM_GROUPING;
    case AccessibleRole::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::Link:
      return ROLE_SYSTEM_LINK;
    case AccessibleRole::PopupMenu:
      return ROLE_SYSTEM_MENUPOPUP;
    case AccessibleRole::MenuItem:
      return ROLE_SYSTEM_MENUITEM;
    case AccessibleRole::Separator:
      return ROLE_SYSTEM_SEPARATOR;
    case AccessibleRole::ToolTip:
      return ROLE_SYSTEM_TOOLTIP;
    case AccessibleRole::Panel:
      return ROLE_SYSTEM_PANE;
  }
  // Reached only by a value outside the cases above. Leaving out a default label lets compilers
  // that check enum switches warn about a role added without a case.
  return ROLE_SYSTEM_PANE;
}

long StatesOf(const AccessibleInfo& info) {
  const std::uint32_t s = info.states;
  long out = 0;
  // MSAA marks the absence of enabled and visible, so these tests are inverted: an object with no
  // state bits at all reads as unavailable and invisible.
  if (!(s & kAccEnabled)) out |= STATE_SYSTEM_UNAVAILABLE;
  // Not visible at all, or visible in its window but not on the screen now (a closed list's items).
  if (!(s & kAccVisible)) {
    out |= STATE_SYSTEM_INVISIBLE;
  } else if (!(s & kAccShowing)) {
    out |= STATE_SYSTEM_OFFSCREEN;
  }
  if (s & kAccFocusable) out |= STATE_SYSTEM_FOCUSABLE;
  if (s & kAccFocused) out |= STATE_SYSTEM_FOCUSED;
  if (s & kAccChecked) out |= STATE_SYSTEM_CHECKED;
  if (s & kAccSelectable) out |= STATE_SYSTEM_SELECTABLE;
  if (s & kAccSelected) out |= STATE_SYSTEM_SELECTED;
  // A text that cannot be typed into is read-only to clients, as a read-only edit control is.
  if ((s & kAccReadOnly) || (info.text && !info.text->editable)) out |= STATE_SYSTEM_READONLY;
  // Collapsed is reported only for what can expand; without the outer test a plain button would be
  // announced as collapsed.
  if (s & kAccExpandable) out |= (s & kAccExpanded) ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
  if (s & kAccHasPopup) out |= STATE_SYSTEM_HASPOPUP;
  if (info.role == AccessibleRole::Link) out |= STATE_SYSTEM_LINKED;
  return out;
}

const wchar_t* DefaultActionOf(const AccessibleInfo& info) {
  // Agrees with accDoDefaultAction, which refuses an object without actions. The names returned
  // are literals, so the caller has nothing to free.
  if (info.actions.empty()) return nullptr;
  // The names the system's own controls give.
  switch (info.role) {
    case AccessibleRole::CheckBox:
      // Names what the action will do, not the present state: a checked box offers "Uncheck".
      return (info.states & kAccChecked) ? L"Uncheck" : L"Check";
    case AccessibleRole::RadioButton:
      return L"Check";
    case AccessibleRole::ComboBox:
      return (info.states & kAccExpanded) ? L"Close" : L"Open";
    case AccessibleRole::Link:
      return L"Jump";
    case AccessibleRole::MenuItem:
      return L"Execute";
    case AccessibleRole::ListItem:
      return L"Select";
    default:
      return L"Press";
  }
}

std::uint32_t StateChangeEvent(std::uint32_t bit) {
  // Expects one bit at a time: two bits joined match no case and give 0, for which Notify raises
  // no event.
  switch (bit) {
    case kAccEnabled:
    case kAccVisible:
    case kAccShowing:
    case kAccChecked:
    case kAccSelected:
    case kAccExpanded:
    case kAccReadOnly:
      return EVENT_OBJECT_STATECHANGE;
    default:
      return 0;
  }
}

}  // namespace platform::win32::msaa
