// A list of texts: the items of radio groups and combo boxes.
#pragma once

#include <functional>
#include <vector>

#include "vcl/core/object.h"

namespace vcl {

class TStrings : public TPersistent {
  VCL_CLASS_INFO
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Index 0..Count-1; anything else throws std::out_of_range.
  const AnsiString& Strings(int index) const;
  const std::vector<AnsiString>& Items() const { return items_; }
  void SetItems(const std::vector<AnsiString>& items);

  int Add(const AnsiString& text);
  void Insert(int index, const AnsiString& text);
  void Delete(int index);
  void Clear();
  // The first item equal to `text`, letter case ignored (Latin and Cyrillic); -1 when none.
  int IndexOf(const AnsiString& text) const;

  bool Assign(const TPersistent& source) override;

  // Raised after every change.
  std::function<void()> OnChange;

 private:
  void Changed();
  void Check(int index) const;

  std::vector<AnsiString> items_;
};

}  // namespace vcl
