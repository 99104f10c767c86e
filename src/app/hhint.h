// The program's hint component: one custom hint look for the whole application. Made at run
// time, it installs THHintWindow as the application's hint window class, sets the hint timing and
// answers the application's OnShowHint by choosing the corner of the hint window that points at
// the cursor. The hint window reads its settings each time it shows or paints a hint.
#pragma once

#include <cstdint>

#include "vcl/forms/application.h"
#include "vcl/graphics/font.h"

namespace baudora {

using namespace vcl;

class THHint : public TComponent {
  VCL_CLASS_INFO
 public:
  explicit THHint(TComponent* AOwner);
  ~THHint() override;

  // --- Published -------------------------------------------------------------------------------
  const AnsiString& About() const { return FAbout; }
  void SetAbout(const AnsiString& Value) { FAbout = Value; }
  TColor ColorArrow() const { return FColorArrow; }
  TColor ColorArrowBackground() const { return FColorArrowBackground; }
  TColor ColorBackground() const { return FColorBackground; }
  TColor ColorBorder() const { return FColorBorder; }
  // Index 0 ColorArrow, 1 ColorArrowBackground, 2 ColorBackground, 3 ColorBorder; any other
  // index stores nothing. Nothing is repainted: the next hint (or paint) reads the new value.
  void SetColor(int Index, TColor Value);
  int HintPause() const { return FHintPause; }
  int HintHidePause() const { return FHintHidePause; }
  // Index 0 HintPause, 1 HintHidePause; any other index stores nothing. Then, unless designing,
  // hooks the application's OnShowHint again and pushes both pauses to the application.
  void SetPause(int Index, int Value);
  TFont* Font() { return &FFont; }
  const TFont& FontRef() const { return FFont; }
  // Copies the font; the component keeps its own font object.
  void SetHintFont(const TFont* Value);
  int MaxSize() const { return FMaxSize; }
  void SetMaxSize(int Value) { FMaxSize = Value; }
  // The form is scaled to the screen's resolution: MaxSize and the font's height follow, as the
  // form's own sizes do, worked out from their values at the first scaling (or what the program
  // set since the last one), so that a return to a resolution gives its values back.
  void ChangeScale(int M, int D) override;
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  std::uint8_t TransparentValue() const { return FTransparentValue; }
  void SetTransparentValue(std::uint8_t Value) { FTransparentValue = Value; }
  // Called after the corner is chosen, with the same arguments.
  TShowHintEvent OnShowHint;

  // The application's OnShowHint: sets FCorner from HintInfo.HintPos, then calls OnShowHint.
  void AppShowHint(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo);

  // --- Open to the hint window ---------------------------------------------------------------
  // Corner of the hint now shown: bit 0 the hint left of the cursor (arrow on the window's
  // right), bit 1 the hint above it (arrow at the bottom).
  std::uint8_t FCorner = 0;
  // The control under the cursor has a wide-string Hint, and its whole text.
  bool FIsWideHint = false;
  WideString FWideHintText;

 private:
  AnsiString FAbout;
  TColor FColorArrowBackground = static_cast<TColor>(0x0053D2FF);
  TColor FColorArrow = clBlack;
  TColor FColorBackground = clWhite;
  TColor FColorBorder = clBlack;
  TFont FFont;
  int FHintPause = 500;
  int FHintHidePause = 5000;
  int FMaxSize = 120;
  // The resolution scaled to, and the base of ChangeScale: MaxSize and the font's height at
  // FBasePPI (0: not taken yet), and the values the last scaling left.
  int FPPI = 96;
  int FBasePPI = 0;
  int FBaseMaxSize = 0;
  int FBaseFontHeight = 0;
  int FScaledMaxSize = 0;
  int FScaledFontHeight = 0;
  bool FTransparent = true;
  std::uint8_t FTransparentValue = 200;
};

}  // namespace baudora
