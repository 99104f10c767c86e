/*
 * Holds one image, a bitmap or an icon, and reports changes through OnChange. Loading and copying
 * build the new image aside and swap it in only on success, so a failure leaves the old image and
 * the resource name as they were and raises nothing. A layout reaches this through the Resource
 * property, whose setter passes a failed load back as false.
 */
#include "vcl/graphics/picture.h"

#include "vcl/core/resources.h"

namespace vcl {

namespace {

bool LooksLikeIcon(std::span<const std::uint8_t> bytes) {
  // ICONDIR: reserved 0, type 1.
  return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

}  // namespace

const TClassInfo& TPicture::StaticClass() {
  static const TClassInfo info = [] {
    TClassInfo built = TClassBuilder<TPicture>("TPicture", &TPersistent::StaticClass()).Build();
    // A resource that is missing or broken fails the layout, so this setter reports back.
    TPropInfo resource;
    resource.name = "Resource";
    resource.kind = KindOf<AnsiString>();
    resource.set = [](TPersistent& obj, const TLayoutValue& v) {
      AnsiString name;
      return FromLayout(v, name) && static_cast<TPicture&>(obj).LoadFromResource(name);
    };
    resource.getAnsi = [](const TPersistent& obj) { return static_cast<const TPicture&>(obj).Resource(); };
    built.properties.push_back(std::move(resource));
    return built;
  }();
  return info;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

bool TPicture::LoadFromResource(std::string_view name) {
  std::span<const std::uint8_t> bytes = FindResource(name);
  if (bytes.empty() || !LoadFromBytes(bytes)) return false;
  // LoadFromBytes clears the name, so it is stored afterwards; an OnChange handler run by this
  // load still sees Resource() empty.
  resource_ = AnsiString(name);
  return true;
}

bool TPicture::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  // The content picks the decoder: bytes starting 00 00 01 00 go to TIcon, and everything else,
  // such as a file starting with "BM", is tried as a bitmap.
  if (LooksLikeIcon(bytes)) {
    auto icon = std::make_unique<TIcon>();
    if (!icon->LoadFromBytes(bytes)) return false;
    bitmap_.reset();
    icon_ = std::move(icon);
  } else {
    auto bitmap = std::make_unique<TBitmap>();
    if (!bitmap->LoadFromBytes(bytes)) return false;
    icon_.reset();
    bitmap_ = std::move(bitmap);
  }
  resource_.clear();
  Changed();
  return true;
}

int TPicture::Width() const {
  if (bitmap_) return bitmap_->Width();
  if (icon_) return icon_->Width();
  return 0;
}

int TPicture::Height() const {
  if (bitmap_) return bitmap_->Height();
  if (icon_) return icon_->Height();
  return 0;
}

void TPicture::Clear() {
  if (Empty()) return;
  bitmap_.reset();
  icon_.reset();
  resource_.clear();
  Changed();
}

bool TPicture::Assign(const TPersistent& source) {
  if (const auto* picture = dynamic_cast<const TPicture*>(&source)) {
    // Going on would clear the resource name and raise OnChange although nothing changed.
    if (picture == this) return true;
    if (picture->bitmap_) return Assign(*picture->bitmap_);
    if (picture->icon_) return Assign(*picture->icon_);
    Clear();
    return true;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
    auto copy = std::make_unique<TBitmap>();
    if (!copy->Assign(*bitmap)) return false;
    icon_.reset();
    bitmap_ = std::move(copy);
  } else if (const auto* icon = dynamic_cast<const TIcon*>(&source)) {
    auto copy = std::make_unique<TIcon>();
    if (!copy->Assign(*icon)) return false;
    bitmap_.reset();
    icon_ = std::move(copy);
  } else {
    return false;
  }
  // The name is dropped even when the source was a TPicture that had one.
  resource_.clear();
  Changed();
  return true;
}

void TPicture::Changed() {
  if (OnChange) OnChange();
}

}  // namespace vcl
