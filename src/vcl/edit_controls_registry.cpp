// Makes the text boxes known to the layout loader by their class names.
#include "vcl/combo_box.h"
#include "vcl/edit.h"
#include "vcl/spin_edit.h"
#include "vcl/standard_classes.h"

namespace vcl {

void RegisterEditControls() {
  RegisterClass(TEdit::StaticClass());
  RegisterClass(TSpinEdit::StaticClass());
  RegisterClass(TComboBox::StaticClass());
}

}  // namespace vcl
