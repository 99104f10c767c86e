// Text in a rectangle with the rules of the classic DrawText function: lines break at the text's
// own line breaks (CR, LF or CR LF) and, with DT_WORDBREAK, between words to fit the width;
// DT_CALCRECT only measures and widens/lengthens the rectangle; DT_NOPREFIX shows '&' literally
// (without it, "&x" underlines x and "&&" shows one '&').
#pragma once

#include <cstdint>

#include "vcl/graphics/canvas.h"

namespace vcl {

constexpr std::uint32_t DT_LEFT = 0x0000;
constexpr std::uint32_t DT_CENTER = 0x0001;
constexpr std::uint32_t DT_RIGHT = 0x0002;
constexpr std::uint32_t DT_VCENTER = 0x0004;
constexpr std::uint32_t DT_BOTTOM = 0x0008;
constexpr std::uint32_t DT_WORDBREAK = 0x0010;
constexpr std::uint32_t DT_SINGLELINE = 0x0020;
constexpr std::uint32_t DT_EXPANDTABS = 0x0040;
constexpr std::uint32_t DT_NOCLIP = 0x0100;
constexpr std::uint32_t DT_CALCRECT = 0x0400;
constexpr std::uint32_t DT_NOPREFIX = 0x0800;
constexpr std::uint32_t DT_END_ELLIPSIS = 0x8000;

// Draws (or, with DT_CALCRECT, measures) `text` in the canvas font and font colour; returns the
// height of the text. With DT_CALCRECT, r keeps its left and top and gets the right and bottom
// of the text's extent (a single word wider than the width widens it).
int DrawTextAnsi(TCanvas& canvas, const AnsiString& text, TRect& r, std::uint32_t flags);
int DrawTextWide(TCanvas& canvas, const WideString& text, TRect& r, std::uint32_t flags);

}  // namespace vcl
