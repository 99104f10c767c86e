// Colours as 0x00BBGGRR values (low byte red). System colours carry the high bit and an index.
#pragma once

#include <cstdint>

#include "vcl/core/layout_value.h"

namespace vcl {

enum TColor : std::int32_t {
  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clOlive = 0x008080,
  clNavy = 0x800000,
  clPurple = 0x800080,
  clTeal = 0x808000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clYellow = 0x00FFFF,
  clBlue = 0xFF0000,
  clFuchsia = 0xFF00FF,
  clAqua = 0xFFFF00,
  clWhite = 0xFFFFFF,
  clMoneyGreen = 0xC0DCC0,
  clSkyBlue = 0xF0CAA6,
  clCream = 0xF0FBFF,
  clMedGray = 0xA4A0A0,
  // System colours: the high byte 0xFF and the system's colour index.
  clScrollBar = static_cast<std::int32_t>(0xFF000000),
  clBackground = static_cast<std::int32_t>(0xFF000001),
  clActiveCaption = static_cast<std::int32_t>(0xFF000002),
  clInactiveCaption = static_cast<std::int32_t>(0xFF000003),
  clWindowFrame = static_cast<std::int32_t>(0xFF000006),
  clCaptionText = static_cast<std::int32_t>(0xFF000009),
  clActiveBorder = static_cast<std::int32_t>(0xFF00000A),
  clInactiveBorder = static_cast<std::int32_t>(0xFF00000B),
  clAppWorkSpace = static_cast<std::int32_t>(0xFF00000C),
  clInactiveCaptionText = static_cast<std::int32_t>(0xFF000013),
  clHotLight = static_cast<std::int32_t>(0xFF00001A),
  clGradientActiveCaption = static_cast<std::int32_t>(0xFF00001B),
  clGradientInactiveCaption = static_cast<std::int32_t>(0xFF00001C),
  clMenuHighlight = static_cast<std::int32_t>(0xFF00001D),
  clMenuBar = static_cast<std::int32_t>(0xFF00001E),
  clWindow = static_cast<std::int32_t>(0xFF000005),
  clWindowText = static_cast<std::int32_t>(0xFF000008),
  clMenu = static_cast<std::int32_t>(0xFF000004),
  clMenuText = static_cast<std::int32_t>(0xFF000007),
  clHighlight = static_cast<std::int32_t>(0xFF00000D),
  clHighlightText = static_cast<std::int32_t>(0xFF00000E),
  clBtnFace = static_cast<std::int32_t>(0xFF00000F),
  clBtnShadow = static_cast<std::int32_t>(0xFF000010),
  clGrayText = static_cast<std::int32_t>(0xFF000011),
  clBtnText = static_cast<std::int32_t>(0xFF000012),
  clBtnHighlight = static_cast<std::int32_t>(0xFF000014),
  cl3DDkShadow = static_cast<std::int32_t>(0xFF000015),
  cl3DLight = static_cast<std::int32_t>(0xFF000016),
  clInfoText = static_cast<std::int32_t>(0xFF000017),
  clInfoBk = static_cast<std::int32_t>(0xFF000018),
  clNone = 0x1FFFFFFF,
  clDefault = 0x20000000,
};

// The plain 0x00BBGGRR value of a colour, resolving system colours to the library's palette
// (the classic light Windows scheme). clNone and clDefault are markers, not colours: callers
// test for them first; passed here they give their low 24 bits (white and black).
std::uint32_t ColorToRGB(TColor color);
inline std::uint8_t RedOf(std::uint32_t rgb) { return static_cast<std::uint8_t>(rgb & 0xFF); }
inline std::uint8_t GreenOf(std::uint32_t rgb) { return static_cast<std::uint8_t>((rgb >> 8) & 0xFF); }
inline std::uint8_t BlueOf(std::uint32_t rgb) { return static_cast<std::uint8_t>((rgb >> 16) & 0xFF); }

// Layout values: a number or a colour name (clRed, clWindowText, ...).
bool FromLayout(const TLayoutValue& v, TColor& out);

}  // namespace vcl
