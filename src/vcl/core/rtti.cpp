#include "vcl/core/rtti.h"

#include <map>

#include "runtime/codepage.h"

namespace vcl {

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->parent_) {
    if (c == &other) return true;
  }
  return false;
}

namespace {

// The first entry of that name in one of the class's lists, searching the class, then its
// ancestors.
template <class Entry>
const Entry* FindByName(const TClassInfo* c, std::vector<Entry> TClassInfo::*list, std::string_view name) {
  for (; c; c = c->Parent()) {
    for (const Entry& e : c->*list) {
      if (e.name == name) return &e;
    }
  }
  return nullptr;
}

}  // namespace

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  return FindByName(this, &TClassInfo::properties, name);
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  return FindByName(this, &TClassInfo::methods, name);
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
  return FindByName(this, &TClassInfo::fields, name);
}

const TMessageHandler* TClassInfo::FindMessageHandler(std::uint32_t msg) const {
  for (const TClassInfo* c = this; c; c = c->parent_) {
    auto it = c->messages.find(msg);
    if (it != c->messages.end()) return &it->second;
  }
  return nullptr;
}

namespace {
std::map<std::string, const TClassInfo*, std::less<>>& Registry() {
  static std::map<std::string, const TClassInfo*, std::less<>> registry;
  return registry;
}
}  // namespace

void RegisterClass(const TClassInfo& info) { Registry()[info.Name()] = &info; }

const TClassInfo* FindClass(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

bool FromLayout(const TLayoutValue& v, int& out) {
  if (v.kind != TLayoutValue::Kind::Integer || v.integer < INT32_MIN || v.integer > INT32_MAX) return false;
  out = static_cast<int>(v.integer);
  return true;
}

bool FromLayout(const TLayoutValue& v, std::uint8_t& out) {
  if (v.kind != TLayoutValue::Kind::Integer || v.integer < 0 || v.integer > 255) return false;
  out = static_cast<std::uint8_t>(v.integer);
  return true;
}

bool FromLayout(const TLayoutValue& v, bool& out) {
  if (v.kind != TLayoutValue::Kind::Ident) return false;
  if (v.text == "True") {
    out = true;
  } else if (v.text == "False") {
    out = false;
  } else {
    return false;
  }
  return true;
}

bool FromLayout(const TLayoutValue& v, AnsiString& out) {
  if (v.kind != TLayoutValue::Kind::String) return false;
  out = Utf8ToAnsi(v.text);
  return true;
}

bool FromLayout(const TLayoutValue& v, WideString& out) {
  if (v.kind != TLayoutValue::Kind::String) return false;
  out = Utf8ToWide(v.text);
  return true;
}

bool FromLayout(const TLayoutValue& v, std::vector<AnsiString>& out) {
  if (v.kind != TLayoutValue::Kind::StringList) return false;
  out.clear();
  for (const auto& s : v.items) out.push_back(Utf8ToAnsi(s));
  return true;
}

bool EnumFromName(std::string_view name, const std::vector<std::string_view>& names, int& out) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      out = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

}  // namespace vcl
