// Makes the simple controls and the pop-up menu known to the layout loader by class name.
#include "vcl/check_box.h"
#include "vcl/group_box.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/menu.h"
#include "vcl/radio_group.h"
#include "vcl/shape.h"
#include "vcl/standard_classes.h"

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
