// Run-time type information: classes, their published properties and methods, and their
// message handlers, found by name or number at run time. The layout loader sets properties and
// wires events by name through it; the hint window asks a control's "Hint" for its type.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "vcl/core/layout_value.h"
#include "vcl/core/tracked.h"
#include "vcl/core/types.h"

namespace vcl {

class TObject;
class TPersistent;
class TComponent;
struct TMessage;

enum class TTypeKind {
  tkInteger,
  tkBoolean,
  tkEnumeration,
  tkSet,
  tkLString,
  tkWString,
  tkClass,
  tkMethod,
  tkComponentRef
};

struct TPropInfo {
  std::string name;
  TTypeKind kind = TTypeKind::tkInteger;
  // Sets the property from a layout value; false when the value does not fit the property.
  std::function<bool(TPersistent&, const TLayoutValue&)> set;
  // Class properties: the object that holds the sub-properties.
  std::function<TPersistent*(TPersistent&)> object;
  // Method properties: assigns a handler made by TMethodInfo::bind; false when its type differs.
  std::function<bool(TPersistent&, const std::any&)> assignEvent;
  // Component references: assigns the named component once the whole layout is read.
  std::function<bool(TPersistent&, TComponent*)> assignComponent;
  // Texts: reads the value (AnsiString and WideString properties).
  std::function<AnsiString(const TPersistent&)> getAnsi;
  std::function<WideString(const TPersistent&)> getWide;
};

struct TMethodInfo {
  std::string name;
  // Makes a std::function of the method's exact signature, bound to the given instance.
  std::function<std::any(TObject&)> bind;
};

// A published field of a form: a typed pointer that the layout fills with the component of the
// same name.
struct TFieldInfo {
  std::string name;
  // Points the field at the component; false when the component's class does not fit the field.
  std::function<bool(TObject&, TComponent*)> assign;
};

using TMessageHandler = std::function<void(TObject&, TMessage&)>;

class TClassInfo {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;

  TClassInfo(std::string name, const TClassInfo* parent) : name_(std::move(name)), parent_(parent) {}

  const std::string& Name() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const TClassInfo& other) const;

  // Searches this class, then its ancestors.
  const TPropInfo* FindProperty(std::string_view name) const;
  const TMethodInfo* FindMethod(std::string_view name) const;
  const TFieldInfo* FindField(std::string_view name) const;
  const TMessageHandler* FindMessageHandler(std::uint32_t msg) const;
  const Factory& Create() const { return factory_; }

  std::vector<TPropInfo> properties;
  std::vector<TMethodInfo> methods;
  std::vector<TFieldInfo> fields;
  std::unordered_map<std::uint32_t, TMessageHandler> messages;
  Factory factory_;

 private:
  std::string name_;
  const TClassInfo* parent_;
};

// Classes the layout loader may create, by name.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(std::string_view name);

// --- Converting layout values to property types ----------------------------------------------

// Names of an enumeration's values, in order of their numbers; specialised per enumeration.
template <class E>
struct EnumNames;

bool FromLayout(const TLayoutValue& v, int& out);
bool FromLayout(const TLayoutValue& v, bool& out);
bool FromLayout(const TLayoutValue& v, std::uint8_t& out);
bool FromLayout(const TLayoutValue& v, AnsiString& out);
bool FromLayout(const TLayoutValue& v, WideString& out);
bool FromLayout(const TLayoutValue& v, std::vector<AnsiString>& out);
bool EnumFromName(std::string_view name, const std::vector<std::string_view>& names, int& out);

template <class E>
requires std::is_enum_v<E> && requires { EnumNames<E>::names; }
bool FromLayout(const TLayoutValue& v, E& out) {
  int index = 0;
  if (v.kind != TLayoutValue::Kind::Ident || !EnumFromName(v.text, EnumNames<E>::names, index)) return false;
  out = static_cast<E>(index);
  return true;
}

template <class E>
bool FromLayout(const TLayoutValue& v, TSet<E>& out) {
  if (v.kind != TLayoutValue::Kind::Set) return false;
  TSet<E> result;
  for (const auto& item : v.items) {
    int index = 0;
    if (!EnumFromName(item, EnumNames<E>::names, index)) return false;
    result.Include(static_cast<E>(index));
  }
  out = result;
  return true;
}

template <class T>
constexpr TTypeKind KindOf() {
  if constexpr (std::is_same_v<T, bool>)
    return TTypeKind::tkBoolean;
  else if constexpr (std::is_same_v<T, AnsiString>)
    return TTypeKind::tkLString;
  else if constexpr (std::is_same_v<T, WideString>)
    return TTypeKind::tkWString;
  else if constexpr (std::is_enum_v<T>)
    return TTypeKind::tkEnumeration;
  else if constexpr (std::is_integral_v<T>)
    return TTypeKind::tkInteger;
  else
    return TTypeKind::tkSet;
}

// --- Building a class's information --------------------------------------------------------------
//
//   const TClassInfo& TLabel::StaticClass() {
//     static const TClassInfo info = TClassBuilder<TLabel>("TLabel", &TGraphicControl::StaticClass())
//         .Property("Caption", &TLabel::Caption, &TLabel::SetCaption)
//         .Event("OnClick", &TLabel::OnClick)
//         .Creatable()
//         .Build();
//     return info;
//   }
template <class C>
class TClassBuilder {
 public:
  TClassBuilder(std::string name, const TClassInfo* parent) : info_(std::move(name), parent) {}

  // A value property with a getter and a setter.
  template <class T, class Getter>
  TClassBuilder& Property(std::string name, Getter getter, void (C::*setter)(T)) {
    using V = std::remove_cvref_t<T>;
    TPropInfo p;
    p.name = std::move(name);
    p.kind = KindOf<V>();
    p.set = [setter](TPersistent& obj, const TLayoutValue& v) {
      V value{};
      if (!FromLayout(v, value)) return false;
      (static_cast<C&>(obj).*setter)(value);
      return true;
    };
    if constexpr (std::is_same_v<V, AnsiString>) {
      p.getAnsi = [getter](const TPersistent& obj) { return AnsiString((static_cast<const C&>(obj).*getter)()); };
    }
    if constexpr (std::is_same_v<V, WideString>) {
      p.getWide = [getter](const TPersistent& obj) { return WideString((static_cast<const C&>(obj).*getter)()); };
    }
    info_.properties.push_back(std::move(p));
    return *this;
  }

  // A value property written through a setter shared by several properties, told apart by an
  // index (SetColor(1, value)).
  template <class T>
  TClassBuilder& IndexedProperty(std::string name, void (C::*setter)(int, T), int index) {
    using V = std::remove_cvref_t<T>;
    TPropInfo p;
    p.name = std::move(name);
    p.kind = KindOf<V>();
    p.set = [setter, index](TPersistent& obj, const TLayoutValue& v) {
      V value{};
      if (!FromLayout(v, value)) return false;
      (static_cast<C&>(obj).*setter)(index, value);
      return true;
    };
    info_.properties.push_back(std::move(p));
    return *this;
  }

  // A property that holds an object with properties of its own (Font, Items, Picture).
  template <class Obj>
  TClassBuilder& Object(std::string name, Obj* (C::*getter)()) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TTypeKind::tkClass;
    p.object = [getter](TPersistent& obj) -> TPersistent* { return (static_cast<C&>(obj).*getter)(); };
    info_.properties.push_back(std::move(p));
    return *this;
  }

  // An event property: a std::function member.
  template <class F>
  TClassBuilder& Event(std::string name, F C::*member) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TTypeKind::tkMethod;
    p.assignEvent = [member](TPersistent& obj, const std::any& handler) {
      const F* f = std::any_cast<F>(&handler);
      if (!f) return false;
      static_cast<C&>(obj).*member = *f;
      return true;
    };
    info_.properties.push_back(std::move(p));
    return *this;
  }

  // A reference to another component of the layout (PopupMenu = pm).
  template <class Target>
  TClassBuilder& Reference(std::string name, void (C::*setter)(Target*)) {
    TPropInfo p;
    p.name = std::move(name);
    p.kind = TTypeKind::tkComponentRef;
    p.assignComponent = [setter](TPersistent& obj, TComponent* target) {
      auto* typed = dynamic_cast<Target*>(target);
      if (!typed) return false;
      (static_cast<C&>(obj).*setter)(typed);
      return true;
    };
    info_.properties.push_back(std::move(p));
    return *this;
  }

  // A published method that layouts can wire to events by name.
  template <class R, class... Args>
  TClassBuilder& Method(std::string name, R (C::*method)(Args...)) {
    TMethodInfo m;
    m.name = std::move(name);
    m.bind = [method](TObject& instance) -> std::any {
      C* self = &static_cast<C&>(instance);
      return std::function<R(Args...)>([self, method](Args... args) { return (self->*method)(args...); });
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // A published field that the layout fills with the component of the same name: a plain pointer,
  // or a tracked reference that reads null once its component is freed.
  template <class Target>
  TClassBuilder& Field(std::string name, Target* C::*member) {
    return AddField<Target>(std::move(name), member);
  }
  template <class Target>
  TClassBuilder& Field(std::string name, TTracked<Target> C::*member) {
    return AddField<Target>(std::move(name), member);
  }

  // A handler of a window message, found by its number.
  TClassBuilder& Message(std::uint32_t msg, void (C::*handler)(TMessage&)) {
    info_.messages[msg] = [handler](TObject& obj, TMessage& m) { (static_cast<C&>(obj).*handler)(m); };
    return *this;
  }

  // The layout may create instances of this class by name.
  TClassBuilder& Creatable() {
    info_.factory_ = [](TComponent* owner) -> TComponent* { return new C(owner); };
    return *this;
  }

  TClassInfo Build() { return std::move(info_); }

 private:
  // `Member` is Target* or TTracked<Target>: both take a Target* and null.
  template <class Target, class Member>
  TClassBuilder& AddField(std::string name, Member C::*member) {
    TFieldInfo f;
    f.name = std::move(name);
    f.assign = [member](TObject& instance, TComponent* component) {
      Target* typed = nullptr;
      if (component) {
        typed = dynamic_cast<Target*>(component);
        if (!typed) return false;
      }
      static_cast<C&>(instance).*member = typed;
      return true;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TClassInfo info_;
};

}  // namespace vcl
