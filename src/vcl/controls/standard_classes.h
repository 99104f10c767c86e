// The library's classes that layouts may name, made known to the layout loader.
#pragma once

namespace vcl {

// TEdit, TSpinEdit, TComboBox.
void RegisterEditControls();
// TShape, TImage, TLabel, TGroupBox, TCheckBox, TRadioGroup, TPopupMenu, TMenuItem.
void RegisterSimpleControls();

inline void RegisterStandardClasses() {
  RegisterEditControls();
  RegisterSimpleControls();
}

}  // namespace vcl
