#include "app/hhint.h"

#include "app/hhint_window.h"
#include "winapi/arithmetic.h"

namespace baudora {

namespace {

// The application's OnShowHint bound to the component. The component is meant to outlive every
// hint; should it be freed all the same, the handler left in the application does nothing.
TShowHintEvent Hook(THHint* component) {
  return [tracked = TTracked<THHint>(component)](AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo) {
    if (THHint* self = tracked) self->AppShowHint(HintStr, CanShow, HintInfo);
  };
}

}  // namespace

const TClassInfo& THHint::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<THHint>("THHint", &TComponent::StaticClass())
          .Property("About", &THHint::About, &THHint::SetAbout)
          .IndexedProperty("ColorArrow", &THHint::SetColor, 0)
          .IndexedProperty("ColorArrowBackground", &THHint::SetColor, 1)
          .IndexedProperty("ColorBackground", &THHint::SetColor, 2)
          .IndexedProperty("ColorBorder", &THHint::SetColor, 3)
          .IndexedProperty("HintPause", &THHint::SetPause, 0)
          .IndexedProperty("HintHidePause", &THHint::SetPause, 1)
          .Object("Font", &THHint::Font)
          .Property("MaxSize", &THHint::MaxSize, &THHint::SetMaxSize)
          .Property("Transparent", &THHint::Transparent, &THHint::SetTransparent)
          .Property("TransparentValue", &THHint::TransparentValue, &THHint::SetTransparentValue)
          .Event("OnShowHint", &THHint::OnShowHint)
          .Creatable()
          .Build();
  return info;
}

// The settings start at their defaults (the members' initial values), which are also what a
// layout leaves out. A component in a form that is being designed installs nothing.
THHint::THHint(TComponent* AOwner) : TComponent(AOwner) {
  if (IsDesigning()) return;
  HintWindowClass = &THHintWindow::StaticClass();
  if (!Application) return;
  Application->SetHintShortPause(25);
  Application->SetHintPause(500);
  Application->SetHintHidePause(5000);
  Application->OnShowHint = Hook(this);
}

// What the constructor installed in the application stays.
THHint::~THHint() = default;

void THHint::SetColor(int Index, TColor Value) {
  switch (Index) {
    case 0:
      FColorArrow = Value;
      break;
    case 1:
      FColorArrowBackground = Value;
      break;
    case 2:
      FColorBackground = Value;
      break;
    case 3:
      FColorBorder = Value;
      break;
    default:
      break;
  }
}

void THHint::SetPause(int Index, int Value) {
  if (Index == 0) {
    FHintPause = Value;
  } else if (Index == 1) {
    FHintHidePause = Value;
  }
  if (IsDesigning() || !Application) return;
  Application->OnShowHint = Hook(this);
  Application->SetHintPause(FHintPause);
  Application->SetHintHidePause(FHintHidePause);
}

void THHint::SetHintFont(const TFont* Value) {
  if (Value) FFont.Assign(*Value);
}

void THHint::AppShowHint(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo) {
  FCorner = 0;
  if (Screen) {
    // Strictly past the middle of the monitor the hint is for, so that it opens toward that
    // monitor's middle and not across the seam to another one. The sizes are positive, so the
    // division only drops a half.
    const TRect monitor = Screen->MonitorBoundsAt(HintInfo.HintPos);
    if (HintInfo.HintPos.x > monitor.left + monitor.Width() / 2) FCorner += 1;
    if (HintInfo.HintPos.y > monitor.top + monitor.Height() / 2) FCorner += 2;
  }
  if (OnShowHint) OnShowHint(HintStr, CanShow, HintInfo);
}

namespace {

// Font heights round down in magnitude, as the form's do.
int ScaleHeight(int height, int M, int D) { return height < 0 ? -(-height * M / D) : height * M / D; }

}  // namespace

void THHint::ChangeScale(int M, int D) {
  if (M == D || M <= 0 || D <= 0) return;
  if (FBasePPI == 0) {
    FBasePPI = FPPI;
    FBaseMaxSize = FMaxSize;
    FBaseFontHeight = FFont.Height();
  } else {
    // Set by the program since the last scaling: the base is the new value.
    if (FMaxSize != FScaledMaxSize) FBaseMaxSize = winapi::MulDiv(FMaxSize, FBasePPI, FPPI);
    if (FFont.Height() != FScaledFontHeight) FBaseFontHeight = ScaleHeight(FFont.Height(), FBasePPI, FPPI);
  }
  FPPI = winapi::MulDiv(FPPI, M, D);
  FMaxSize = winapi::MulDiv(FBaseMaxSize, FPPI, FBasePPI);
  FFont.SetHeight(ScaleHeight(FBaseFontHeight, FPPI, FBasePPI));
  FScaledMaxSize = FMaxSize;
  FScaledFontHeight = FFont.Height();
}

}  // namespace baudora
