#include "app/main_form.h"

#include <initializer_list>

#include "app/settings.h"
#include "app/to_tray.h"
#include "calc/uart_math.h"
#include "runtime/codepage.h"
#include "runtime/startup_trace.h"
#include "runtime/sysutils.h"
#include "runtime/translate.h"
#include "vcl/forms/application.h"
#include "winapi/shell.h"
#include "winapi/timing.h"

namespace baudora {

TForm1* Form1 = nullptr;
double ClockHz = 0;
std::int32_t SamplesPerBit = 0;
TPoint DragFormOrigin;
TPoint DragMouseOrigin;

const TClassInfo& TForm1::StaticClass() {
  static const TClassInfo info = TClassBuilder<TForm1>("TForm1", &TForm::StaticClass())
                                     .Field("pm", &TForm1::pm)
                                     .Field("N1", &TForm1::N1)
                                     .Field("N3", &TForm1::N3)
                                     .Field("N2", &TForm1::N2)
                                     .Field("image1", &TForm1::image1)
                                     .Field("HHint1", &TForm1::HHint1)
                                     .Field("mode", &TForm1::mode)
                                     .Field("gr1", &TForm1::gr1)
                                     .Field("Shape3", &TForm1::Shape3)
                                     .Field("baud", &TForm1::baud)
                                     .Field("Label1", &TForm1::Label1)
                                     .Field("Label2", &TForm1::Label2)
                                     .Field("fosc", &TForm1::fosc)
                                     .Field("ckdiv", &TForm1::ckdiv)
                                     .Field("Label3", &TForm1::Label3)
                                     .Field("baud1", &TForm1::baud1)
                                     .Field("cls", &TForm1::cls)
                                     .Field("hlp", &TForm1::hlp)
                                     .Field("Label4", &TForm1::Label4)
                                     .Field("ubrr", &TForm1::ubrr)
                                     .Method("hlpMouseDown", &TForm1::hlpMouseDown)
                                     .Method("hlpMouseUp", &TForm1::hlpMouseUp)
                                     .Method("hlpClick", &TForm1::hlpClick)
                                     .Method("FormCloseQuery", &TForm1::FormCloseQuery)
                                     .Method("clsClick", &TForm1::clsClick)
                                     .Method("Image1MouseDown", &TForm1::Image1MouseDown)
                                     .Method("Image1MouseMove", &TForm1::Image1MouseMove)
                                     .Method("FormCreate", &TForm1::FormCreate)
                                     .Method("baud1Change", &TForm1::baud1Change)
                                     .Method("foscChange", &TForm1::foscChange)
                                     .Method("ubrrChange", &TForm1::ubrrChange)
                                     .Method("modeClick", &TForm1::modeClick)
                                     .Method("Label4Click", &TForm1::Label4Click)
                                     .Message(WM_TRAYNOTIFY, &TForm1::WMTrayNotify)
                                     .Build();
  return info;
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  LoadLayout(kMainFormLayout);
  startup_trace::Mark("form built");
  // For screen readers: each label names the box beside it, and the result, which the user never
  // focuses to read, is spoken whenever it changes: as a live region, and as the description of
  // the boxes it follows (screen readers that read live regions only on web pages speak a change of
  // the focused box's description).
  Label1->SetFocusControl(ubrr);
  Label2->SetFocusControl(fosc);
  Label3->SetFocusControl(baud1);
  baud->SetAnnouncesChanges(true);
  for (TControl* input : std::initializer_list<TControl*>{fosc, ubrr, baud1, ckdiv, mode}) {
    input->SetAccessibleDescriber(baud);
  }
}

// --- Start-up -------------------------------------------------------------------------------------

void TForm1::FormCreate(TObject*) {
  Show();
  SetDecimalSeparator('.');
  // Fade in: other events (a drag, the menu) run in between.
  for (int v = 25; v <= 255; ++v) {
    Application->ProcessMessages();
    winapi::Sleep(1);
    SetAlphaBlendValue(static_cast<std::uint8_t>(v));
  }
  Label4->Show();
  hlp->Show();
  cls->Show();
  gr1->Show();
  mode->Show();
  SetAlphaBlendValue(230);
}

// --- Dragging and the title -----------------------------------------------------------------------

void TForm1::Image1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  DragFormOrigin = {Left(), Top()};
  DragMouseOrigin = ClientToScreen({X, Y});
}

void TForm1::Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  auto* sender = dynamic_cast<TComponent*>(Sender);
  Label4->Font()->SetColor(sender && sender->Tag() == 4 ? clRed : clBlack);
  if (Shift == TShiftState{TShiftStateItem::ssLeft}) {
    TPoint p = ClientToScreen({X, Y});
    SetBounds(p.x - DragMouseOrigin.x + DragFormOrigin.x, p.y - DragMouseOrigin.y + DragFormOrigin.y, Width(),
              Height());
  }
}

void TForm1::hlpMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  if (auto* picture = dynamic_cast<TControl*>(Sender)) picture->SetTop(picture->Top() + 1);
}

void TForm1::hlpMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  if (auto* picture = dynamic_cast<TControl*>(Sender)) picture->SetTop(picture->Top() - 1);
}

void TForm1::Label4Click(TObject*) {
  winapi::ShellExecuteA(0, nullptr, AuthorPageUrl().c_str(), nullptr, nullptr, winapi::SW_SHOWNORMAL);
}

// --- Closing and About ----------------------------------------------------------------------------

void TForm1::clsClick(TObject*) { Close(); }

// About: a fresh information icon in the notification area with the About text as its balloon.
// The icon goes again when the balloon ends (WMTrayNotify) or the window closes.
void TForm1::hlpClick(TObject*) {
  // Read at each click: the language may differ between windows of one process (the tests).
  const AnsiString tip = Utf8ToAnsi("BAUDORA 2026");
  const AnsiString title = i18n::TranslateAnsi("BAUDORA — калькулятор UART для AVR, 2026");
  const AnsiString text = i18n::TranslateAnsi(
      "• определение BAUD RATE, UBRR, Fosc\n"
      "• поддержка серий ATMega, ATtiny\n"
      "-----------------------------------------------------\n"
      "Разработчик:  проект Baudora");
  TrayIcon(0, 2, "");
  TrayIcon(5, 0, tip);
  TrayBalloon(1, text, title);
}

void TForm1::WMTrayNotify(TMessage& Msg) {
  switch (Msg.LParam) {
    case winapi::NIN_BALLOONHIDE:
    case winapi::NIN_BALLOONTIMEOUT:
    case winapi::NIN_BALLOONUSERCLICK:
      TrayIcon(0, 2, "");
      baud->SetFocus();
      break;
    default:
      break;  // the pointer over the icon, a click on it, the balloon appearing
  }
}

void TForm1::FormCloseQuery(TObject*, bool&) {
  Application->ProcessMessages();
  TrayIcon(0, 2, "");
}

// --- The calculation ------------------------------------------------------------------------------

void TForm1::RefreshInputs() {
  ClockHz = calc::ClockHz(fosc->Value(), ckdiv->Checked());
  SamplesPerBit = calc::SamplesPerBit(mode->ItemIndex());
}

void TForm1::ShowResult(std::int32_t u) {
  calc::Result<calc::RateResult> result = calc::ComputeResult(ClockHz, SamplesPerBit, u, baud1->Text());
  if (!result) return;  // nothing shown, nothing changed
  baud->SetText(result->text);
}

void TForm1::baud1Change(TObject*) {
  RefreshInputs();
  calc::Result<calc::UbrrResult> ubrrValue = calc::ComputeUbrr(ClockHz, SamplesPerBit, baud1->Text());
  if (!ubrrValue) return;
  // The box clamps the value; a changed text runs ubrrChange right here.
  ubrr->SetValue(ubrrValue->ubrr);
  ShowResult(ubrr->Value());
}

void TForm1::ubrrChange(TObject*) {
  RefreshInputs();
  ShowResult(ubrr->Value());
}

void TForm1::foscChange(TObject*) {
  if (baud1->OnChange) baud1->OnChange(nullptr);
}

void TForm1::modeClick(TObject*) {
  if (baud1->OnChange) baud1->OnChange(nullptr);
}

}  // namespace baudora
