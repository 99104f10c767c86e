// What screen readers see of the program: the program describes its controls as a tree of
// accessible objects (AccessibleTree), and the backend's bridge (AT-SPI on Linux, MSAA on
// Windows) serves that tree to assistive technologies and passes the program's events on.
//
// The bridge keeps only ids, never pointers into the program: it asks for a fresh description
// each time a client asks, and an id whose object is gone reads as gone. Ids are never reused
// while the program runs. Texts are UTF-8; text offsets count characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {

using AccessibleId = std::uint32_t;  // 0: none

enum class AccessibleRole {
  Application,
  Frame,       // a top-level window
  Label,       // static text
  Text,        // a text box, editable or read-only
  SpinButton,  // a number box with up and down buttons
  ComboBox,    // an editable box with a list of presets
  List,        // the list of a combo box while it is open
  ListItem,
  CheckBox,
  RadioButton,
  Grouping,    // a group of radio buttons, with a caption
  PushButton,  // a picture that acts when clicked
  Link,
  PopupMenu,
  MenuItem,
  Separator,
  ToolTip,
  Panel,  // any other container
};

// Bits of AccessibleInfo::states.
enum AccessibleState : std::uint32_t {
  kAccEnabled = 1u << 0,
  kAccVisible = 1u << 1,  // would be seen if its window were
  kAccShowing = 1u << 2,  // is seen now
  kAccFocusable = 1u << 3,
  kAccFocused = 1u << 4,
  kAccActive = 1u << 5,  // a window that has the keyboard
  kAccCheckable = 1u << 6,
  kAccChecked = 1u << 7,
  kAccSelectable = 1u << 8,
  kAccSelected = 1u << 9,
  kAccEditable = 1u << 10,
  kAccReadOnly = 1u << 11,
  kAccSingleLine = 1u << 12,
  kAccMultiLine = 1u << 13,
  kAccExpandable = 1u << 14,
  kAccExpanded = 1u << 15,
  kAccHasPopup = 1u << 16,
  kAccModal = 1u << 17,
};

struct AccessibleValue {
  double current = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 1;
};

// A text's content, with the caret and the selection as character offsets.
struct AccessibleText {
  std::string utf8;
  int caret = 0;
  int selectionStart = 0;  // equal to selectionEnd: nothing selected
  int selectionEnd = 0;
  bool editable = false;
};

// One object as it is now.
struct AccessibleInfo {
  AccessibleId id = 0;
  AccessibleRole role = AccessibleRole::Panel;
  std::string name;
  std::string description;
  std::uint32_t states = 0;
  Rect extents;  // on the screen; empty when not shown
  AccessibleId parent = 0;
  std::vector<AccessibleId> children;
  std::optional<AccessibleText> text;
  std::optional<AccessibleValue> value;
  // What DoAction(index) does, by the names clients know: "click", "press", "activate", "jump".
  std::vector<std::string> actions;
  // A box whose changes a screen reader should speak without the focus moving there: "polite".
  std::string live;
  // The labels naming it, and what it labels (a label's relation).
  std::vector<AccessibleId> labelledBy;
  std::vector<AccessibleId> labelFor;
  // The objects whose text is its description, and what its own text describes. A change of the
  // describing text comes as DescriptionChanged of each object it describes.
  std::vector<AccessibleId> describedBy;
  std::vector<AccessibleId> descriptionFor;
};

// The program's side, asked from the event loop only.
class AccessibleTree {
 public:
  virtual ~AccessibleTree() = default;
  // The application object; its children are the windows shown.
  virtual AccessibleId Root() = 0;
  // nullopt when the object is gone.
  virtual std::optional<AccessibleInfo> Describe(AccessibleId id) = 0;
  // As the user would: a new text is typed over the old one (the program recomputes as for typing),
  // a value is set as the spin buttons or typing set it, an action clicks, presses or opens.
  // False when the object is gone or does not take it.
  virtual bool SetText(AccessibleId id, const std::string& utf8) = 0;
  virtual bool SetValue(AccessibleId id, double value) = 0;
  virtual bool DoAction(AccessibleId id, int index) = 0;
  virtual bool Focus(AccessibleId id) = 0;
  // Selects characters [start, end) of a text.
  virtual bool SetSelection(AccessibleId id, int start, int end) = 0;
};

struct AccessibleEvent {
  enum class Kind {
    Focus,         // id took the keyboard focus (and so has the focused state: no StateChanged for it)
    StateChanged,  // state (one AccessibleState bit) turned `on` or off
    NameChanged,
    DescriptionChanged,
    ValueChanged,
    TextInserted,      // `text` came in at `offset`
    TextRemoved,       // `text` went from `offset`
    CaretMoved,        // to `offset`
    SelectionChanged,  // of a text
    ChildAdded,        // `child` became a child of id at `offset`
    ChildRemoved,      // `child`, at `offset`, is no longer a child of id
    WindowShown,       // id is a window (frame, menu, tool tip) that appeared
    WindowHidden,
    WindowActivated,
    WindowDeactivated,
  };
  Kind kind = Kind::Focus;
  AccessibleId id = 0;
  std::uint32_t state = 0;
  bool on = false;
  int offset = 0;
  std::string text;
  AccessibleId child = 0;
};

// The backend's side.
class AccessibilityService {
 public:
  virtual ~AccessibilityService() = default;
  // The program's tree, kept until replaced or cleared with nullptr; asked only from the event loop.
  virtual void SetTree(AccessibleTree* /*tree*/) {}
  // Whether an assistive technology may be listening now: events are worth sending.
  virtual bool Listening() const { return false; }
  virtual void Notify(const AccessibleEvent& /*event*/) {}
};

}  // namespace platform
