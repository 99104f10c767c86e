// A font description, opened through the backend's font service when first drawn with.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/font_service.h"
#include "vcl/core/object.h"
#include "vcl/graphics/color.h"

namespace vcl {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
template <>
struct EnumNames<TFontStyle> {
  static inline const std::vector<std::string_view> names = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
};

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset OEM_CHARSET = 255;
// Layout values: a number 0..255 or one of the names above.
bool CharsetFromLayout(const TLayoutValue& v, TFontCharset& out);

class TFont : public TPersistent {
  VCL_CLASS_INFO
 public:
  TFont();  // "MS Sans Serif", height -11, clWindowText, no style, default character set

  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& name);
  // Negative: character height in pixels; positive: cell height (character height + leading).
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points at 96 dpi.
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset charset);

  bool Assign(const TPersistent& source) override;

  // The face in the backend's font service.
  platform::FontId Handle() const;
  platform::FontMetrics Metrics() const;

  // Raised after every change (controls repaint and resize themselves); Assign raises it once.
  std::function<void()> OnChange;

 private:
  void Changed();

  AnsiString name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontCharset charset_ = DEFAULT_CHARSET;
  // The opened face and where it came from: a new backend (every test installs one) means a new id.
  mutable platform::FontId handle_ = -1;
  mutable platform::FontService* service_ = nullptr;
  mutable std::uint64_t serial_ = 0;
};

}  // namespace vcl
