// What a picture control shows: a bitmap or an icon, loaded from an embedded resource by name.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "vcl/graphics/bitmap.h"

namespace vcl {

class TPicture : public TPersistent {
  VCL_CLASS_INFO
 public:
  TPicture();
  ~TPicture() override;

  // The embedded resource last loaded ("cls.bmp"); empty when the picture came from elsewhere.
  const AnsiString& Resource() const { return resource_; }
  // Loads the named resource as a bitmap or an icon, by its content. False (and the picture
  // unchanged) when there is no such resource or it cannot be decoded.
  bool LoadFromResource(std::string_view name);
  bool LoadFromBytes(std::span<const std::uint8_t> bytes);

  // nullptr when the picture holds the other kind or nothing.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  TIcon* Icon() const { return icon_.get(); }
  bool Empty() const { return !bitmap_ && !icon_; }
  int Width() const;
  int Height() const;
  void Clear();

  // Takes a copy of a TBitmap, a TIcon or another TPicture.
  bool Assign(const TPersistent& source) override;

  // Raised after every change.
  std::function<void()> OnChange;

 private:
  void Changed();

  AnsiString resource_;
  std::unique_ptr<TBitmap> bitmap_;
  std::unique_ptr<TIcon> icon_;
};

}  // namespace vcl
