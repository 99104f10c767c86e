// The hint window of the whole application once a THHint exists: a framed hint with a coloured
// strip down one side that carries a small arrow pointing at the cursor. It places itself in the
// corner the component chose, wraps the text at the component's MaxSize, can blend itself with
// the screen behind it, and shows the whole wide-string hint of a control that has one.
#pragma once

#include <array>
#include <cstdint>

#include "app/hhint.h"
#include "vcl/forms/hint_window.h"
#include "vcl/graphics/bitmap.h"

namespace baudora {

using namespace vcl;

class THHintWindow : public THintWindow {
  VCL_CLASS_INFO
 public:
  explicit THHintWindow(TComponent* AOwner);
  ~THHintWindow() override;

  // Finds the settings (the first THHint of the main form), measures, places, sizes and shows
  // the window. Without a THHint on the main form it shows nothing.
  void ActivateHint(const TRect& Rect, const AnsiString& AHint) override;

  // What the last activation found and made (for looking at, not for changing).
  THHint* HintComponent() const { return FHintComponent; }
  const TBitmap& ScreenBitmap() const { return FScreenBitmap; }
  const TBitmap& DrawBitmap() const { return FDrawBitmap; }

 protected:
  // A pop-up without a frame of its own, which paints every pixel itself.
  void CreateParams(TCreateParams& Params) override;
  // Composes the hint in FDrawBitmap, blends it with the screen copy if asked, and copies it to
  // the window in one piece.
  void Paint(TCanvas& canvas) override;

 private:
  // The background is never erased: Paint covers it all.
  void WMEraseBkgnd(TMessage& Message);

  TTracked<THHint> FHintComponent;
  TBitmap FScreenBitmap;  // the screen under the window, when the hint is see-through
  TBitmap FDrawBitmap;    // the hint's picture, the size of the window
};

// The arrow in an 8 x 8 cell for each corner, as a closed polygon (the last point repeats the
// first). Corner 0 points at the cell's top-left; 1 is it mirrored left to right, 2 top to
// bottom, 3 both, so the tip always points toward the cursor.
extern const std::array<std::array<TPoint, 12>, 4> ArrowPoints;

// 0 below 0, 255 above 255, else the value itself.
std::uint8_t ClampByte(int Value);

}  // namespace baudora
