// Makes the simple controls and the pop-up menu known to the layout loader by class name.
#include "vcl/controls/check_box.h"
#include "vcl/controls/group_box.h"
#include "vcl/controls/image.h"
#include "vcl/controls/label.h"
#include "vcl/controls/radio_group.h"
#include "vcl/controls/shape.h"
#include "vcl/controls/standard_classes.h"
#include "vcl/forms/menu.h"

namespace vcl {

void RegisterSimpleControls() {
  RegisterClass(TShape::StaticClass());
  RegisterClass(TImage::StaticClass());
  RegisterClass(TLabel::StaticClass());
  RegisterClass(TGroupBox::StaticClass());
  RegisterClass(TCheckBox::StaticClass());
  RegisterClass(TRadioGroup::StaticClass());
  RegisterClass(TPopupMenu::StaticClass());
  RegisterClass(TMenuItem::StaticClass());
}

}  // namespace vcl
