// The program's one window: the layout's controls as fields and the handlers wired to them.
#pragma once

#include <cstdint>

#include "app/hhint.h"
#include "vcl/controls/check_box.h"
#include "vcl/controls/combo_box.h"
#include "vcl/controls/edit.h"
#include "vcl/controls/group_box.h"
#include "vcl/controls/image.h"
#include "vcl/controls/label.h"
#include "vcl/controls/radio_group.h"
#include "vcl/controls/shape.h"
#include "vcl/controls/spin_edit.h"
#include "vcl/forms/form.h"
#include "vcl/forms/menu.h"

namespace baudora {

using namespace vcl;

class TForm1 : public TForm {
  VCL_CLASS_INFO
 public:
  explicit TForm1(TComponent* Owner);

  // Controls of the layout, filled in when it loads; each reads null once its control is freed.
  TTracked<TPopupMenu> pm;
  TTracked<TMenuItem> N1;
  TTracked<TMenuItem> N3;
  TTracked<TMenuItem> N2;
  TTracked<TShape> image1;
  TTracked<THHint> HHint1;
  TTracked<TRadioGroup> mode;
  TTracked<TGroupBox> gr1;
  TTracked<TShape> Shape3;
  TTracked<TEdit> baud;
  TTracked<TLabel> Label1;
  TTracked<TLabel> Label2;
  TTracked<TSpinEdit> fosc;
  TTracked<TCheckBox> ckdiv;
  TTracked<TLabel> Label3;
  TTracked<TComboBox> baud1;
  TTracked<TImage> cls;
  TTracked<TImage> hlp;
  TTracked<TLabel> Label4;
  TTracked<TSpinEdit> ubrr;

  // Handlers, wired by name from the layout.
  void hlpMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void hlpMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void hlpClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void clsClick(TObject* Sender);
  void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormCreate(TObject* Sender);
  void baud1Change(TObject* Sender);
  void foscChange(TObject* Sender);
  void ubrrChange(TObject* Sender);
  void modeClick(TObject* Sender);
  void Label4Click(TObject* Sender);
  // The message WM_TRAYNOTIFY from the notification-area icon.
  void WMTrayNotify(TMessage& Msg);

 private:
  // Reads the clock and the mode into ClockHz and SamplesPerBit.
  void RefreshInputs();
  // Shows the real rate and the deviation for UBRR `u` in the result box.
  void ShowResult(std::int32_t u);
};

extern TForm1* Form1;

// Derived inputs of the calculation, written at the start of every run of baud1Change and
// ubrrChange and read only by them.
extern double ClockHz;
extern std::int32_t SamplesPerBit;

// Where the window and the pointer were at the last press on a drag surface.
extern TPoint DragFormOrigin;
extern TPoint DragMouseOrigin;

}  // namespace baudora
