// The one list of the library's classes that a layout may name.
#include "vcl/controls/standard_classes.h"

#include "vcl/controls/check_box.h"
#include "vcl/controls/combo_box.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/group_box.h"
#include "vcl/controls/image.h"
#include "vcl/controls/label.h"
#include "vcl/controls/radio_group.h"
#include "vcl/controls/shape.h"
#include "vcl/controls/spin_edit.h"
#include "vcl/forms/menu.h"

namespace vcl {

void RegisterStandardClasses() {
  // Text boxes.
  RegisterClass(TEdit::StaticClass());
  RegisterClass(TSpinEdit::StaticClass());
  RegisterClass(TComboBox::StaticClass());
  // Captions, frames, choices, pictures and shapes.
  RegisterClass(TLabel::StaticClass());
  RegisterClass(TGroupBox::StaticClass());
  RegisterClass(TCheckBox::StaticClass());
  RegisterClass(TRadioGroup::StaticClass());
  RegisterClass(TImage::StaticClass());
  RegisterClass(TShape::StaticClass());
  // The right-click menu.
  RegisterClass(TPopupMenu::StaticClass());
  RegisterClass(TMenuItem::StaticClass());
}

}  // namespace vcl
