// Pieces of the classic look that several controls draw alike: the sunken edge of boxes, the
// raised face of the small buttons (spin, drop-down, scroll arrows, scroll thumb) and their arrow
// glyphs, the dotted focus rectangle, the etched group frame with its caption, the 13 x 13 check
// box and the 12 x 12 radio circle.
#pragma once

#include <algorithm>
#include <cstdint>

#include "vcl/graphics/canvas.h"

namespace vcl {

// The two-pixel sunken edge just inside r: shadow and dark shadow at the top and left,
// highlight and light at the bottom and right. The one edge of every sunken box: edit boxes,
// spin edits and combo boxes (the check box's square has the same two rings in its own pattern).
void DrawSunkenEdge(TCanvas& canvas, const TRect& r);

// A button face filling r. Raised: light, highlight, shadow and dark shadow edges. Pressed:
// flat, framed with the shadow colour, as the small buttons look while held.
void DrawButtonFace(TCanvas& canvas, const TRect& r, bool pressed);

enum class TArrowDirection { Up, Down };

// A solid triangle `width` pixels wide at its base (odd), (width + 1) / 2 rows high, centred on
// (cx, cy).
void DrawArrowGlyph(TCanvas& canvas, int cx, int cy, int width, TArrowDirection direction, TColor color);

// Inverts every other pixel along the edge of r, like the system's focus rectangle.
void DrawFocusRect(TCanvas& canvas, const TRect& r);

// The etched frame of group boxes and radio groups over `bounds` (control coordinates), in the
// canvas font. With a caption, the frame's top line runs at half the font height and the caption
// sits over it at x = 8 on the `background` colour; without one, the frame starts at the top.
// Returns the height of the caption line (0 without a caption).
int DrawGroupFrame(TCanvas& canvas, const TRect& bounds, const AnsiString& caption, TColor background, bool enabled);

// Text in the canvas font and colour with DrawTextAnsi's flags, the background left as it is;
// grey over a white relief when disabled.
void DrawControlText(TCanvas& canvas, TRect r, const AnsiString& text, std::uint32_t flags, bool enabled);

// How many times the pixel-drawn pieces (check box, radio circle, the small buttons and their
// arrows) grow at a control's resolution: whole factors, so that they keep their crisp pattern:
// 1 below 192 dpi, 2 from 192, 3 from 288.
inline int GlyphZoom(int pixelsPerInch) { return std::max(1, pixelsPerInch / 96); }
// An arrow's odd base width `width` at a zoom, still odd.
inline int ZoomedArrowWidth(int width, int zoom) { return zoom * (width - 1) + 1; }

enum class TCheckGlyphState { Unchecked, Checked, Grayed };

constexpr int kCheckBoxSize = 13;
constexpr int kRadioSize = 12;

// A 13 x 13 box (times the zoom) in the sunken edge with its top-left at (x, y); `pushed` (held
// down or disabled) fills the box with the button face instead of the window colour.
void DrawCheckGlyph(TCanvas& canvas, int x, int y, TCheckGlyphState state, bool pushed, bool enabled, int zoom = 1);
// A sunken 12 x 12 circle (times the zoom) with its top-left at (x, y), with a dot when checked.
void DrawRadioGlyph(TCanvas& canvas, int x, int y, bool checked, bool pushed, bool enabled, int zoom = 1);

}  // namespace vcl
