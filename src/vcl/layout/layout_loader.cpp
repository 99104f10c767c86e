/*
 * Turns a parsed layout into live components below a given root. A Loader walks the tree once,
 * creating objects and setting plain values, and puts component and handler names aside in lists.
 * These names are settled after the walk, when every object exists. Other lists record what was
 * created and which root fields were filled, so that an error on the way can undo the work.
 */
#include "vcl/layout/layout_loader.h"

#include <any>
#include <exception>
#include <string>
#include <vector>

#include "runtime/translate.h"

namespace vcl {

namespace {

// The properties whose strings the user reads: they are shown in the user's language. Texts of
// boxes (Text, Value) are data and stay as written.
bool IsUserText(const std::string& name) { return name == "Caption" || name == "Hint" || name == "Items.Strings"; }

// Works on a copy, because the parsed layout is const and may be loaded again. Kinds other than
// String and StringList come back unchanged.
TLayoutValue Translated(const TLayoutValue& value) {
  TLayoutValue out = value;
  if (out.kind == TLayoutValue::Kind::String) out.text = i18n::Translate(value.text.c_str());
  if (out.kind == TLayoutValue::Kind::StringList) {
    for (std::string& item : out.items) item = i18n::Translate(item.c_str());
  }
  return out;
}

// Something the layout names that can only be settled once the whole tree is read.
struct PendingName {
  // The object that directly holds the property: for a dotted name this is the inner object, not
  // the component.
  TPersistent* target;
  const TPropInfo* prop;
  std::string propName;  // as written, dotted
  std::string value;     // the component or handler name
  int line;
};

// Serves a single Run: the lists are never emptied, so LoadLayout makes a new Loader for each
// load.
class Loader {
 public:
  explicit Loader(TComponent& root) : root_(root), rootClass_(root.ClassInfo()) {}

  void Run(const TLayoutObject& layout) {
    // Done before BeginLoading, so a layout for the wrong class leaves the root untouched.
    CheckRootClass(layout);
    root_.BeginLoading();
    try {
      if (!layout.name.empty()) root_.SetName(layout.name);
      ApplyProperties(root_, layout);
      LoadChildren(root_, layout, 1);
      ResolveReferences();
      AttachEvents();
    } catch (...) {
      // Runs for any exception, not just TLayoutError, before the exception goes on to the caller.
      RollBack();
      throw;
    }
    for (TComponent* c : loadedOrder_) c->EndLoading();
    root_.EndLoading();
  }

 private:
  void CheckRootClass(const TLayoutObject& layout) const {
    for (const TClassInfo* c = &rootClass_; c; c = c->Parent()) {
      if (c->Name() == layout.className) return;
    }
    throw TLayoutError(layout.line, "the layout describes a " + layout.className + ", not a " + rootClass_.Name());
  }

  void LoadChildren(TComponent& enclosing, const TLayoutObject& obj, int depth) {
    for (const TLayoutObject& child : obj.children) {
      // The parser has a depth limit of its own; this one bounds the recursion for a tree handed
      // straight to LoadLayout.
      if (depth > kMaxLayoutDepth) throw TLayoutError(child.line, "objects nested too deep");
      TComponent* component = Create(child);
      if (!enclosing.AdoptChild(component) && &enclosing != &root_) {
        // Components that nothing encloses (menus, hint components) sit directly in the root.
        throw TLayoutError(child.line, "'" + enclosing.Name() + "' (" + enclosing.ClassName() + ") cannot hold '" +
                                           child.name + "' (" + child.className + ")");
      }
      // A published field is optional: without one of that name, the component is reached through
      // the root's FindComponent.
      if (const TFieldInfo* field = rootClass_.FindField(child.name)) {
        if (!field->assign(root_, component)) {
          throw TLayoutError(
              child.line, "field '" + child.name + "' of " + rootClass_.Name() + " cannot hold a " + child.className);
        }
        // Recorded only after a successful assignment, so RollBack clears just the fields this
        // load has filled.
        filledFields_.push_back(field);
      }
      ApplyProperties(*component, child);
      LoadChildren(*component, child, depth + 1);
      // Added after the recursion, which puts children first: a panel P holding A and B gives the
      // order A, B, P.
      loadedOrder_.push_back(component);
    }
  }

  // Makes one named component owned by the root. The class and name checks come first, so a
  // refused object is never constructed.
  TComponent* Create(const TLayoutObject& obj) {
    const TClassInfo* info = FindClass(obj.className);
    if (!info) throw TLayoutError(obj.line, "unknown class '" + obj.className + "'");
    if (!info->Create()) throw TLayoutError(obj.line, "class " + obj.className + " cannot be created by a layout");
    if (obj.name.empty()) throw TLayoutError(obj.line, "an object of class " + obj.className + " has no name");
    if (root_.FindComponent(obj.name)) throw TLayoutError(obj.line, "duplicate name '" + obj.name + "'");
    TComponent* component = info->Create()(&root_);
    if (!component) throw TLayoutError(obj.line, "class " + obj.className + " cannot be created by a layout");
    // Recorded before the calls below, so that RollBack also frees a component whose naming fails.
    created_.push_back(component);
    component->BeginLoading();
    component->SetName(obj.name);
    return component;
  }

  void ApplyProperties(TComponent& component, const TLayoutObject& obj) {
    for (const auto& [name, value] : obj.properties) ApplyProperty(component, name, value);
  }

  // Dotted names go through the objects that class properties hold: Font.Color, Items.Strings.
  void ApplyProperty(TComponent& component, const std::string& name, const TLayoutValue& value) {
    TPersistent* target = &component;
    std::size_t start = 0;
    // Each round handles one part of the name. For Font.Color, the first finds Font, which must be
    // a class property, and moves the target to the object it holds; the second finds Color there,
    // sees no further dot and sets it.
    while (true) {
      const std::size_t dot = name.find('.', start);
      const std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      const TPropInfo* prop = target->ClassInfo().FindProperty(part);
      if (!prop) {
        throw TLayoutError(value.line, "unknown property '" + name + "' of " + component.ClassName());
      }
      if (dot == std::string::npos) {
        // The whole dotted name is tested, so Items.Strings is translated but a Caption inside a
        // sub-object is not.
        SetProperty(*target, *prop, name, IsUserText(name) ? Translated(value) : value);
        return;
      }
      if (prop->kind != TTypeKind::tkClass || !prop->object) {
        throw TLayoutError(value.line, "'" + name.substr(0, dot) + "' has no sub-properties");
      }
      target = prop->object(*target);
      if (!target) throw TLayoutError(value.line, "'" + name.substr(0, dot) + "' holds no object");
      start = dot + 1;
    }
  }

  void SetProperty(TPersistent& target, const TPropInfo& prop, const std::string& name, const TLayoutValue& value) {
    const std::string invalid = "invalid value for " + name;
    // Handler and component names are only queued here, since the component may come later in the
    // file and handlers must not run during the load. Other values go to the setter at once.
    switch (prop.kind) {
      case TTypeKind::tkMethod:
        if (value.kind != TLayoutValue::Kind::Ident)
          throw TLayoutError(value.line, invalid + ": expected a handler name");
        events_.push_back({&target, &prop, name, value.text, value.line});
        return;
      case TTypeKind::tkComponentRef:
        if (value.kind != TLayoutValue::Kind::Ident) {
          throw TLayoutError(value.line, invalid + ": expected a component name");
        }
        references_.push_back({&target, &prop, name, value.text, value.line});
        return;
      case TTypeKind::tkClass:
        throw TLayoutError(value.line, invalid + ": set its sub-properties instead");
      default:
        break;
    }
    if (!prop.set) throw TLayoutError(value.line, "property " + name + " cannot be set by a layout");
    bool accepted = false;
    try {
      accepted = prop.set(target, value);
    } catch (const TLayoutError&) {
      throw;
    } catch (const std::exception& e) {
      throw TLayoutError(value.line, invalid + ": " + e.what());
    }
    // A setter can refuse a value by returning false, as the Resource property of TPicture does
    // when the resource cannot be loaded.
    if (!accepted) throw TLayoutError(value.line, invalid);
  }

  // The root is compared separately so that a reference can also name the root itself.
  TComponent* FindByName(const std::string& name) const {
    if (TComponent* c = root_.FindComponent(name)) return c;
    if (name == root_.Name()) return &root_;
    return nullptr;
  }

  void ResolveReferences() {
    for (const PendingName& ref : references_) {
      TComponent* component = FindByName(ref.value);
      if (!component) throw TLayoutError(ref.line, "unknown component '" + ref.value + "' for " + ref.propName);
      if (!ref.prop->assignComponent || !ref.prop->assignComponent(*ref.target, component)) {
        throw TLayoutError(ref.line,
                           "'" + ref.value + "' (" + component->ClassName() + ") does not fit " + ref.propName);
      }
    }
  }

  void AttachEvents() {
    for (const PendingName& event : events_) {
      const TMethodInfo* method = rootClass_.FindMethod(event.value);
      if (!method) throw TLayoutError(event.line, "unknown handler '" + event.value + "' for " + event.propName);
      // The handler is bound to the root and carried as std::any, which leaves it to assignEvent
      // to turn down one that does not fit the event.
      const std::any handler = method->bind(root_);
      if (!event.prop->assignEvent || !event.prop->assignEvent(*event.target, handler)) {
        throw TLayoutError(event.line, "handler '" + event.value + "' does not fit " + event.propName);
      }
    }
  }

  void RollBack() noexcept {
    // The fields are cleared while the components still exist, so no root field is left pointing
    // at a freed one.
    for (const TFieldInfo* field : filledFields_) field->assign(root_, nullptr);
    // Last created first, so that nested objects go before the objects that hold them.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
    root_.CancelLoading();
  }

  TComponent& root_;
  const TClassInfo& rootClass_;
  std::vector<TComponent*> created_;      // in creation order
  std::vector<TComponent*> loadedOrder_;  // children before the objects that enclose them
  std::vector<const TFieldInfo*> filledFields_;
  std::vector<PendingName> references_;
  std::vector<PendingName> events_;
};

}  // namespace

void LoadLayout(TComponent& root, const TLayoutObject& layout) { Loader(root).Run(layout); }

void LoadLayoutFromText(TComponent& root, std::string_view text) { LoadLayout(root, ParseLayout(text)); }

}  // namespace vcl
