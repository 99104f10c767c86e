// The classic 3D pieces that the text boxes draw: the sunken edge of an edit box, the raised
// face of the small buttons (spin, drop-down, scroll arrows, scroll thumb) and their arrow glyphs.
#pragma once

#include "vcl/canvas.h"

namespace vcl {

// The two-pixel sunken edge just inside r: shadow and dark shadow at the top and left,
// highlight and light at the bottom and right.
void DrawSunkenEdge(TCanvas& canvas, const TRect& r);

// A button face filling r. Raised: light, highlight, shadow and dark shadow edges. Pressed:
// flat, framed with the shadow colour, as the small buttons look while held.
void DrawButtonFace(TCanvas& canvas, const TRect& r, bool pressed);

enum class TArrowDirection { Up, Down };

// A solid triangle `width` pixels wide at its base (odd), (width + 1) / 2 rows high, centred on
// (cx, cy).
void DrawArrowGlyph(TCanvas& canvas, int cx, int cy, int width, TArrowDirection direction, TColor color);

}  // namespace vcl
