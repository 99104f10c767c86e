/*
 * Keeps a font description and turns it into an opened face only when one is needed. Setters that
 * affect the face store the value and go through Changed, which forgets the cached face id and
 * raises OnChange; Handle then opens a face at the next request and keeps it while the backend
 * stays the same. Height is the one stored measure, and Size converts to and from it. Setting a
 * value that is already there does nothing, so no event is raised.
 */
#include "vcl/graphics/font.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/backend.h"
#include "runtime/codepage.h"

namespace vcl {
namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// Faces are never opened taller than this, whatever the height says.
constexpr int kMaxPixelHeight = 1024;
// Height 0 asks for the default face.
constexpr int kDefaultPixelHeight = 11;

// a * b / c rounded half away from zero, as the classic MulDiv.
int MulDivRound(int a, int b, int c) {
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  // The division truncates toward zero, so half the divisor is added with the product's sign: -11
  // * 72 / 96 is (-792 - 48) / 96, which gives -8.
  const std::int64_t q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
  return static_cast<int>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

struct NamedCharset {
  std::string_view name;
  TFontCharset value;
};

constexpr NamedCharset kCharsets[] = {
    {"ANSI_CHARSET", ANSI_CHARSET},
    {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"SYMBOL_CHARSET", SYMBOL_CHARSET},
    {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
    {"EASTEUROPE_CHARSET", 238},
    {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},
    {"BALTIC_CHARSET", 186},
    {"MAC_CHARSET", 77},
    {"OEM_CHARSET", OEM_CHARSET},
};

}  // namespace

// An identifier must match a table name exactly; an unknown one gives false and leaves `out`
// untouched. Other kinds of value take the plain byte conversion.
bool CharsetFromLayout(const TLayoutValue& v, TFontCharset& out) {
  if (v.kind == TLayoutValue::Kind::Ident) {
    for (const auto& c : kCharsets) {
      if (c.name == v.text) {
        out = c.value;
        return true;
      }
    }
    return false;
  }
  return FromLayout(v, out);
}

const TClassInfo& TFont::StaticClass() {
  static const TClassInfo info = [] {
    TClassInfo built = TClassBuilder<TFont>("TFont", &TPersistent::StaticClass())
                           .Property("Color", &TFont::Color, &TFont::SetColor)
                           .Property("Height", &TFont::Height, &TFont::SetHeight)
                           .Property("Name", &TFont::Name, &TFont::SetName)
                           .Property("Size", &TFont::Size, &TFont::SetSize)
                           .Property("Style", &TFont::Style, &TFont::SetStyle)
                           .Build();
    // The character set is a byte that layouts also write by name, which the plain byte
    // conversion does not know.
    TPropInfo charset;
    charset.name = "Charset";
    charset.kind = TTypeKind::tkInteger;
    charset.set = [](TPersistent& obj, const TLayoutValue& v) {
      TFontCharset value = 0;
      if (!CharsetFromLayout(v, value)) return false;
      static_cast<TFont&>(obj).SetCharset(value);
      return true;
    };
    // Goes in at the front, ahead of the properties the builder registered.
    built.properties.insert(built.properties.begin(), std::move(charset));
    return built;
  }();
  return info;
}

TFont::TFont() = default;

// The cached face is dropped before the event, so a handler that measures text already gets the
// new face.
void TFont::Changed() {
  handle_ = -1;
  service_ = nullptr;
  if (OnChange) OnChange();
}

void TFont::SetName(const AnsiString& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// The sign flips: height -11 reads as 8 points, while a positive cell height reads as a negative
// size.
int TFont::Size() const { return -MulDivRound(height_, kPointsPerInch, kPixelsPerInch); }

// Stores a negative, character height: 8 points become 768 / 72, rounded to 11, so the height is
// -11.
void TFont::SetSize(int points) { SetHeight(-MulDivRound(points, kPixelsPerInch, kPointsPerInch)); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (OnChange) OnChange();  // the face stays as it is
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

bool TFont::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TFont*>(&source);
  if (!other) return TPersistent::Assign(source);
  if (other == this) return true;
  // Compared before copying, since afterwards nothing would differ. The fields are written
  // directly, not through the setters, so several differences still raise one event. OnChange
  // itself is not copied.
  const bool differs = name_ != other->name_ || height_ != other->height_ || color_ != other->color_ ||
                       !(style_ == other->style_) || charset_ != other->charset_;
  name_ = other->name_;
  height_ = other->height_;
  color_ = other->color_;
  style_ = other->style_;
  charset_ = other->charset_;
  if (differs) Changed();
  return true;
}

platform::FontId TFont::Handle() const {
  platform::FontService& fonts = platform::Current().Fonts();
  const std::uint64_t serial = platform::InstallSerial();
  // The serial catches a newly installed backend even if its font service sits at the same address
  // as the old one.
  if (handle_ >= 0 && service_ == &fonts && serial_ == serial) return handle_;

  platform::FontRequest request;
  request.family = AnsiToUtf8(name_);
  request.bold = style_.Contains(TFontStyle::fsBold);
  request.italic = style_.Contains(TFontStyle::fsItalic);
  request.underline = style_.Contains(TFontStyle::fsUnderline);
  request.strikeOut = style_.Contains(TFontStyle::fsStrikeOut);
  if (height_ < 0) {
    // Widened before negating, because the lowest int has no positive counterpart.
    request.pixelHeight = std::min(-static_cast<std::int64_t>(height_), std::int64_t{kMaxPixelHeight});
    handle_ = fonts.Open(request);
  } else if (height_ == 0) {
    request.pixelHeight = kDefaultPixelHeight;
    handle_ = fonts.Open(request);
  } else {
    // A cell height: take the em size whose line (ascent + descent) comes closest to it.
    const int cell = std::min(height_, kMaxPixelHeight);
    request.pixelHeight = cell;
    handle_ = fonts.Open(request);
    const int lineHeight = fonts.Metrics(handle_).height;
    if (lineHeight > 0 && lineHeight != cell) {
      // The first face, opened with the cell as its em size, serves as a probe. With cell 16 and a
      // measured line of 20, the em becomes 16 * 16 / 20, rounded to 13. The lower bound of 1
      // keeps a tiny cell from rounding to 0.
      const int em = std::max(1, MulDivRound(cell, cell, lineHeight));
      request.pixelHeight = em;
      handle_ = fonts.Open(request);
    }
  }
  service_ = &fonts;
  serial_ = serial;
  return handle_;
}

platform::FontMetrics TFont::Metrics() const {
  // Handle must run first: it sets service_, which is null until a face has been opened and again
  // after Changed.
  const platform::FontId id = Handle();
  return service_->Metrics(id);
}

}  // namespace vcl
