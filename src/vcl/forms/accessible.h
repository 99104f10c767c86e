// What an object of the component library tells a screen reader about itself, and what a screen
// reader may ask of it. Controls and pop-up surfaces (menus, drop-down lists) answer through it;
// their parts that are objects of their own for a screen reader (the items of a radio group, a
// menu or a list) are described and acted on by index. The tree (accessible_tree.h) adds ids,
// parents, children and label relations.
#pragma once

#include <string>

#include "platform/accessibility.h"
#include "vcl/core/types.h"

namespace vcl {

class TAccessibleObject {
 public:
  virtual ~TAccessibleObject() = default;

  // Role, name, description, states, text, value, actions and live region; the tree fills in the
  // rest. A name left empty is taken from a label naming the object, else from its hint.
  virtual void DescribeAccessible(platform::AccessibleInfo& info) const = 0;
  // On the screen; empty when not shown.
  virtual TRect AccessibleScreenRect() const = 0;

  virtual int AccessiblePartCount() const { return 0; }
  virtual void DescribeAccessiblePart(int /*index*/, platform::AccessibleInfo& /*info*/) const {}
  virtual TRect AccessiblePartScreenRect(int /*index*/) const { return {}; }

  // As the user would: `part` -1 is the object itself. False when it does not take the request.
  virtual bool DoAccessibleAction(int /*part*/, int /*action*/) { return false; }
  virtual bool SetAccessibleText(const AnsiString& /*text*/) { return false; }
  virtual bool SetAccessibleValue(double /*value*/) { return false; }
  virtual bool SetAccessibleSelection(int /*start*/, int /*end*/) { return false; }
  virtual bool FocusAccessible() { return false; }
};

}  // namespace vcl
