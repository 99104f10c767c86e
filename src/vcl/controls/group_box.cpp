#include "vcl/controls/group_box.h"

#include "vcl/graphics/classic_paint.h"

namespace vcl {

const TClassInfo& TGroupBox::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TGroupBox>("TGroupBox", &TCustomControl::StaticClass()).Creatable().Build();
  return info;
}

// A group box is no tab stop itself (its children are); it keeps a tab order among its siblings.
TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 105);
  SetParentColor(true);
  SetTabStop(false);
}

void TGroupBox::Paint(TCanvas& canvas) {
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  canvas.Font().Assign(FontRef());
  DrawGroupFrame(canvas, ClientRect(), Caption(), Color(), Enabled());
}

}  // namespace vcl
