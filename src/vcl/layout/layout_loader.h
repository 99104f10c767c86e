// Builds a component tree from a parsed layout: creates the objects by class name, owned by the
// root, nests them, sets their published properties and wires their events to the root's
// published methods by name.
//
// Order of work, so that no handler can run while the layout loads:
//   1. The root and every created component enter the loading state (csLoading).
//   2. The root's properties, then each object in file order: created, named, nested into its
//      enclosing object, stored in the root's published field of its name, its properties set in
//      file order, then its children.
//   3. Component references (PopupMenu = pm) are resolved once the whole tree exists.
//   4. Events are attached, after every value of the layout has been set.
//   5. Each component leaves the loading state and runs Loaded(): children before their
//      enclosing object, siblings in file order, the root last. Controls also count as loading
//      while their owner does, so nothing fires before the root is done.
//
// Any error throws TLayoutError naming the line; the components created so far are freed, the
// root's fields that were filled are cleared and the root leaves the loading state without
// Loaded(). Values already set on the root itself stay as they are.
#pragma once

#include <string_view>

#include "vcl/core/component.h"
#include "vcl/layout/layout_parser.h"

namespace vcl {

// The layout's root object must name the root's class or one of its ancestors.
void LoadLayout(TComponent& root, const TLayoutObject& layout);

// Parses `text` and loads it into `root`.
void LoadLayoutFromText(TComponent& root, std::string_view text);

}  // namespace vcl
