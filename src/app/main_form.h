// The program's one window: the layout's controls as fields and the handlers wired to them.
#pragma once

#include <cstdint>

#include "app/hhint.h"
#include "vcl/check_box.h"
#include "vcl/combo_box.h"
#include "vcl/edit.h"
#include "vcl/form.h"
#include "vcl/group_box.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/menu.h"
#include "vcl/radio_group.h"
#include "vcl/shape.h"
#include "vcl/spin_edit.h"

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
