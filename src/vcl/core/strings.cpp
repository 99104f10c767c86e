#include "vcl/core/strings.h"

#include <stdexcept>

namespace vcl {

namespace {

// Lower case of one Windows-1251 byte: Latin, Cyrillic А..Я and Ё.
unsigned char LowerAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);
  if (c == 0xA8) return 0xB8;
  return c;
}

bool SameTextAnsi(const AnsiString& a, const AnsiString& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAnsi(static_cast<unsigned char>(a[i])) != LowerAnsi(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

const TClassInfo& TStrings::StaticClass() {
  static const TClassInfo info = TClassBuilder<TStrings>("TStrings", &TPersistent::StaticClass())
                                     .Property("Strings", &TStrings::Items, &TStrings::SetItems)
                                     .Build();
  return info;
}

void TStrings::Check(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("list index out of bounds");
}

const AnsiString& TStrings::Strings(int index) const {
  Check(index);
  return items_[static_cast<std::size_t>(index)];
}

void TStrings::SetItems(const std::vector<AnsiString>& items) {
  if (items == items_) return;
  items_ = items;
  Changed();
}

int TStrings::Add(const AnsiString& text) {
  items_.push_back(text);
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int index, const AnsiString& text) {
  if (index < 0 || index > Count()) throw std::out_of_range("list index out of bounds");
  items_.insert(items_.begin() + index, text);
  Changed();
}

void TStrings::Delete(int index) {
  Check(index);
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStrings::IndexOf(const AnsiString& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameTextAnsi(items_[static_cast<std::size_t>(i)], text)) return i;
  }
  return -1;
}

bool TStrings::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TStrings*>(&source);
  if (!other) return false;
  SetItems(other->items_);
  return true;
}

void TStrings::Changed() {
  if (OnChange) OnChange();
}

}  // namespace vcl
