// A frame that groups controls: the entry group of the window. The frame and its caption are
// drawn by DrawGroupFrame (classic_paint.h), which the radio group shares.
#pragma once

#include "vcl/forms/control.h"

namespace vcl {

class TGroupBox : public TCustomControl {
  VCL_CLASS_INFO
 public:
  explicit TGroupBox(TComponent* owner);

  void Paint(TCanvas& canvas) override;

 protected:
  void TextChanged() override { Invalidate(); }
};

}  // namespace vcl
