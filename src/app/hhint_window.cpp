#include "app/hhint_window.h"

#include <algorithm>

#include "winapi/arithmetic.h"
#include "winapi/gdi.h"
#include "winapi/window_pos.h"

namespace baudora {

const std::array<std::array<TPoint, 12>, 4> ArrowPoints = {{
    {{{0, 0}, {0, 6}, {1, 6}, {1, 3}, {5, 7}, {6, 7}, {7, 6}, {7, 5}, {3, 1}, {6, 1}, {6, 0}, {0, 0}}},
    {{{7, 0}, {7, 6}, {6, 6}, {6, 3}, {2, 7}, {1, 7}, {0, 6}, {0, 5}, {4, 1}, {1, 1}, {1, 0}, {7, 0}}},
    {{{0, 7}, {0, 1}, {1, 1}, {1, 4}, {5, 0}, {6, 0}, {7, 1}, {7, 2}, {3, 6}, {6, 6}, {6, 7}, {0, 7}}},
    {{{7, 7}, {7, 1}, {6, 1}, {6, 4}, {2, 0}, {1, 0}, {0, 1}, {0, 2}, {4, 6}, {1, 6}, {1, 7}, {7, 7}}},
}};

std::uint8_t ClampByte(int Value) { return static_cast<std::uint8_t>(std::clamp(Value, 0, 255)); }

namespace {

// Measuring and drawing leave '&' as it is; measuring also only extends the rectangle.
constexpr winapi::UINT kMeasure = winapi::DT_CALCRECT | winapi::DT_NOPREFIX;
constexpr winapi::UINT kDraw = winapi::DT_WORDBREAK | winapi::DT_NOPREFIX;

// The hint's text into (or, with DT_CALCRECT, measured into) r: the control's whole wide hint when
// it has one, else the window's caption.
void HintText(winapi::HDC dc, const THHint& hint, const AnsiString& caption, winapi::RECT& r, winapi::UINT flags) {
  if (hint.FIsWideHint) {
    winapi::DrawTextW(dc, hint.FWideHintText.c_str(), static_cast<int>(hint.FWideHintText.size()), &r, flags);
  } else {
    winapi::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r, flags);
  }
}

}  // namespace

const TClassInfo& THHintWindow::StaticClass() {
  static const TClassInfo info = TClassBuilder<THHintWindow>("THHintWindow", &THintWindow::StaticClass())
                                     .Message(WM_ERASEBKGND, &THHintWindow::WMEraseBkgnd)
                                     .Creatable()
                                     .Build();
  return info;
}

THHintWindow::THHintWindow(TComponent* AOwner) : THintWindow(AOwner) {
  FScreenBitmap.SetPixelFormat(TPixelFormat::pf24bit);
  FDrawBitmap.SetPixelFormat(TPixelFormat::pf24bit);
}

// The bitmaps go with the object, before the base class destroys the window.
THHintWindow::~THHintWindow() = default;

void THHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
  SetControlStyle(TControlStyle{TControlStyleItem::csOpaque});
}

void THHintWindow::WMEraseBkgnd(TMessage& Message) { Message.Result = 0; }

void THHintWindow::ActivateHint(const TRect& Rect, const AnsiString& AHint) {
  // The settings: the first THHint among the main form's components, looked up every time.
  FHintComponent = nullptr;
  TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
  if (!mainForm) return;
  for (int i = 0; i < mainForm->ComponentCount() && !FHintComponent; ++i) {
    FHintComponent = dynamic_cast<THHint*>(mainForm->Components(i));
  }
  THHint* hint = FHintComponent;
  if (!hint) return;

  // A control of the active form whose published Hint is a wide string gives its whole
  // text, drawn in the form's font, which the component keeps from then on.
  hint->FWideHintText.clear();
  hint->FIsWideHint = false;
  winapi::POINT cursor{};
  winapi::GetCursorPos(&cursor);
  if (TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr) {
    const TPoint at = form->ScreenToClient({cursor.x, cursor.y});
    if (TControl* control = form->ControlAtPos(at, true, true)) {
      if (const TPropInfo* prop = control->ClassInfo().FindProperty("Hint")) {
        hint->FIsWideHint = prop->kind == TTypeKind::tkWString;
        if (hint->FIsWideHint) {
          hint->Font()->Assign(form->FontRef());
          if (prop->getWide) hint->FWideHintText = prop->getWide(*control);
        }
      }
    }
  }

  // The caption, and the font the text is measured and drawn in.
  SetCaption(AHint);
  Canvas().Font().Assign(hint->FontRef());
  FDrawBitmap.Canvas().Font().Assign(hint->FontRef());

  // Measured at the text's own line breaks; wider than MaxSize, wrapped at MaxSize (a word
  // wider than that still widens it).
  const winapi::HDC dc = winapi::CanvasDC(Canvas());
  winapi::RECT r{Rect.left, Rect.top, Rect.right, Rect.bottom};
  HintText(dc, *hint, Caption(), r, kMeasure);
  if (hint->MaxSize() < r.right - r.left) {
    r.right = r.left + hint->MaxSize();
    r.bottom = r.top + 1;
    HintText(dc, *hint, Caption(), r, kMeasure | winapi::DT_WORDBREAK);
  }

  // Next to the cursor, by corner, keeping the size.
  winapi::GetCursorPos(&cursor);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  switch (hint->FCorner) {
    case 0:
      r.left = cursor.x + 12;
      r.top = cursor.y + 12;
      break;
    case 1:
      r.left = cursor.x - 28 - width;
      r.top = cursor.y + 8;
      break;
    case 2:
      r.left = cursor.x + 8;
      r.top = cursor.y - 8 - height;
      break;
    case 3:
      r.left = cursor.x - 28 - width;
      r.top = cursor.y - 8 - height;
      break;
    default:
      break;
  }
  r.right = r.left + width;
  r.bottom = r.top + height;

  // Room for the strip and the frame around the text.
  SetTop(r.top);
  SetLeft(r.left);
  SetWidth(width + 24);
  SetHeight(height + 4);
  FScreenBitmap.SetSize(Width(), Height());
  FDrawBitmap.SetSize(Width(), Height());

  // What the window will cover, taken before it shows there.
  if (hint->Transparent()) {
    const winapi::HWND desktop = winapi::GetDesktopWindow();
    const winapi::HDC screen = winapi::GetWindowDC(desktop);
    winapi::BitBlt(winapi::CanvasDC(FScreenBitmap.Canvas()), 0, 0, Width(), Height(), screen, r.left, r.top,
                   winapi::SRCCOPY);
    winapi::ReleaseDC(desktop, screen);
  }

  // Shown above the other windows without taking the focus; it paints as it shows.
  winapi::SetWindowPos(Handle(), winapi::HWND_TOPMOST, Left(), Top(), 0, 0,
                       winapi::SWP_NOSIZE | winapi::SWP_NOACTIVATE | winapi::SWP_SHOWWINDOW);
}

void THHintWindow::Paint(TCanvas& canvas) {
  THHint* hint = FHintComponent;
  if (!hint) return;
  const int W = Width();
  const int H = Height();
  TCanvas& draw = FDrawBitmap.Canvas();
  const winapi::HDC dc = winapi::CanvasDC(draw);

  // The body with its one-pixel frame.
  draw.Brush().Color = hint->ColorBackground();
  draw.Pen().Color = hint->ColorBorder();
  draw.Rectangle(0, 0, W, H);

  // Text, strip and arrow on the side the arrow points from. Any other corner value gets the
  // text alone.
  const std::uint8_t corner = hint->FCorner;
  const bool arrowRight = (corner & 1) != 0;
  const bool arrowBottom = (corner & 2) != 0;
  winapi::RECT text = arrowRight ? winapi::RECT{2, 2, W - 20, H} : winapi::RECT{20, 2, W, H};
  if (corner > 3) text = {2, 2, W, H};
  HintText(dc, *hint, Caption(), text, kDraw);
  if (corner <= 3) {
    const TRect strip = arrowRight ? TRect{W - 14, 1, W - 1, H - 1} : TRect{1, 1, 15, H - 1};
    draw.Brush().Color = hint->ColorArrowBackground();
    draw.FillRect(strip);
    const TPoint offset{arrowRight ? W - 11 : 3, arrowBottom ? H - 10 : 3};
    std::array<TPoint, 12> arrow = ArrowPoints[corner];
    for (TPoint& p : arrow) p = {p.x + offset.x, p.y + offset.y};
    draw.Brush().Color = hint->ColorArrow();
    draw.Pen().Color = hint->ColorArrow();
    draw.Polygon(arrow);
  }

  // The blend with the screen copy: TransparentValue of 255 parts the hint, the rest the screen.
  if (hint->Transparent()) {
    const int weight = hint->TransparentValue();
    const int rows = std::min({H, FDrawBitmap.Height(), FScreenBitmap.Height()});
    const int bytes = 3 * std::min({W, FDrawBitmap.Width(), FScreenBitmap.Width()});
    for (int y = 0; y < rows; ++y) {
      std::uint8_t* front = FDrawBitmap.ScanLine(y);
      const std::uint8_t* back = FScreenBitmap.ScanLine(y);
      for (int i = 0; i < bytes; ++i) {
        front[i] = ClampByte(winapi::MulDiv(back[i], 255 - weight, 255) + winapi::MulDiv(front[i], weight, 255));
      }
    }
  }

  winapi::BitBlt(winapi::CanvasDC(canvas), 0, 0, W, H, dc, 0, 0, winapi::SRCCOPY);
}

}  // namespace baudora
