#include "vcl/controls/label.h"

#include "vcl/graphics/classic_paint.h"
#include "vcl/graphics/draw_text.h"

namespace vcl {

const TClassInfo& TLabel::StaticClass() {
  static const TClassInfo info = TClassBuilder<TLabel>("TLabel", &TGraphicControl::StaticClass())
                                     .Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize)
                                     .Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent)
                                     .Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar)
                                     .Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap)
                                     .Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment)
                                     .Property("Layout", &TLabel::Layout, &TLabel::SetLayout)
                                     .Creatable()
                                     .Build();
  return info;
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

void TLabel::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  if (!Loading()) AdjustSize();
}

void TLabel::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  Invalidate();
}

void TLabel::SetShowAccelChar(bool on) {
  if (on == showAccelChar_) return;
  showAccelChar_ = on;
  if (!Loading()) AdjustSize();
  Invalidate();
}

void TLabel::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  if (!Loading()) AdjustSize();
  Invalidate();
}

void TLabel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
  if (l == layout_) return;
  layout_ = l;
  Invalidate();
}

void TLabel::TextChanged() {
  if (!Loading()) AdjustSize();
}

std::uint32_t TLabel::TextFlags() const {
  std::uint32_t flags = DT_EXPANDTABS;
  if (wordWrap_) flags |= DT_WORDBREAK;
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  if (alignment_ == TAlignment::taRightJustify) flags |= DT_RIGHT;
  if (alignment_ == TAlignment::taCenter) flags |= DT_CENTER;
  return flags;
}

// Not guarded by Loading(): TControl::Loaded calls this once the layout is complete.
void TLabel::AdjustSize() {
  if (!autoSize_) return;
  TCanvas canvas;
  canvas.Font().Assign(FontRef());
  // An empty caption (or a lone accelerator mark) still keeps the height of a line.
  AnsiString text = Caption();
  if (text.empty() || (showAccelChar_ && text == "&")) text += ' ';
  TRect r{0, 0, wordWrap_ ? Width() : 0, 0};
  DrawTextAnsi(canvas, text, r, TextFlags() | DT_CALCRECT);
  int left = Left();
  if (alignment_ == TAlignment::taRightJustify) left += Width() - r.Width();
  SetBounds(left, Top(), r.Width(), r.Height());
}

void TLabel::Paint(TCanvas& canvas) {
  if (!transparent_) {
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = Color();
    canvas.FillRect(ClientRect());
  }
  canvas.Font().Assign(FontRef());
  TRect r = ClientRect();
  if (layout_ != TTextLayout::tlTop) {
    TRect measured = r;
    DrawTextAnsi(canvas, Caption(), measured, TextFlags() | DT_CALCRECT);
    const int spare = r.Height() - measured.Height();
    r.top += layout_ == TTextLayout::tlCenter ? spare / 2 : spare;
  }
  DrawControlText(canvas, r, Caption(), TextFlags(), Enabled());
}

// --- Screen readers ---------------------------------------------------------------------------------

void TLabel::DescribeAccessible(platform::AccessibleInfo& info) const {
  TGraphicControl::DescribeAccessible(info);
  // '&' marks the access key and is not read.
  if (showAccelChar_) {
    std::string name;
    for (std::size_t i = 0; i < info.name.size(); ++i) {
      if (info.name[i] == '&' && i + 1 < info.name.size()) ++i;
      name += info.name[i];
    }
    info.name = name;
  }
  if (OnClick) {
    info.role = platform::AccessibleRole::Link;
    info.actions = {"jump"};
    info.states |= platform::kAccFocusable;
  } else {
    info.role = platform::AccessibleRole::Label;
  }
}

bool TLabel::DoAccessibleAction(int part, int action) {
  if (part >= 0 || action != 0 || !OnClick || !Enabled()) return false;
  Click();
  return true;
}

}  // namespace vcl
