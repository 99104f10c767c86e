// Makes the text boxes known to the layout loader by their class names.
#include "vcl/controls/combo_box.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/spin_edit.h"
#include "vcl/controls/standard_classes.h"

namespace vcl {

void RegisterEditControls() {
  RegisterClass(TEdit::StaticClass());
  RegisterClass(TSpinEdit::StaticClass());
  RegisterClass(TComboBox::StaticClass());
}

}  // namespace vcl
