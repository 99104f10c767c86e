#include "main_window_fixture.h"

#include "runtime/codepage.h"
#include "vcl/controls/combo_list.h"

namespace baudora::uitest {

std::string Cp1251(const std::string& utf8) { return vcl::Utf8ToAnsi(utf8); }

void MainWindowFixture::SetUp() {
  InstallBackend();
  StartProgram();
}

void MainWindowFixture::InstallBackend() {
  InstallHeadless();
  // Left over from an earlier test in this process: the start must be seen not to write them.
  ClockHz = 0;
  SamplesPerBit = 0;
}

void MainWindowFixture::StartProgram() {
  application_ = baudora::StartProgram();
  ASSERT_NE(Form1, nullptr);
  // The first round of the message loop paints what FormCreate revealed.
  Pump();
}

void MainWindowFixture::TearDown() {
  // The application owns the window and its controls, which still talk to the backend as they go.
  application_.reset();
  Form1 = nullptr;
  Uninstall();
}

vcl::TPoint MainWindowFixture::ScreenOf(const vcl::TControl& control, vcl::TPoint client) {
  return control.ClientToScreen(client);
}

void MainWindowFixture::MoveTo(const vcl::TControl& control, vcl::TPoint client, unsigned modifiers) {
  Desktop().MouseMove(ScreenOf(control, client), modifiers);
  Pump();
}

void MainWindowFixture::Click(const vcl::TControl& control, vcl::TPoint client, MouseButton button,
                              unsigned modifiers) {
  Desktop().Click(ScreenOf(control, client), button, modifiers);
  Pump();
}

void MainWindowFixture::PressKey(int key, unsigned modifiers) {
  Desktop().KeyDown(key, {}, modifiers);
  Desktop().KeyUp(key, modifiers);
  Pump();
}

void MainWindowFixture::FocusAndSelectAll(vcl::TCustomEdit& box) {
  Click(box, {4, box.Height() / 2});
  ASSERT_TRUE(box.Focused()) << box.Name();
  PressKey('A', platform::kCtrl);
  ASSERT_EQ(box.SelLength(), static_cast<int>(box.Text().size())) << box.Name();
}

void MainWindowFixture::TypeInto(vcl::TCustomEdit& box, const std::string& text) {
  FocusAndSelectAll(box);
  Desktop().TypeText(text);
  Pump();
}

void MainWindowFixture::PasteInto(vcl::TCustomEdit& box, const std::string& text) {
  FocusAndSelectAll(box);
  Desktop().Clipboard().SetText(text);
  PressKey('V', platform::kCtrl);
}

void MainWindowFixture::ClearBox(vcl::TCustomEdit& box) {
  FocusAndSelectAll(box);
  PressKey(platform::kKeyDelete);
}

void MainWindowFixture::TypeRate(const std::string& rate) {
  TypeInto(*Form().baud1, rate);
  if (Form().baud1->SelLength() > 0) PressKey(platform::kKeyDelete);
  ASSERT_EQ(Form().baud1->Text(), rate);
}

void MainWindowFixture::LeaveBox() { PressKey(platform::kKeyTab); }

void MainWindowFixture::ChooseFromList(vcl::TComboBox& box, const std::string& item) {
  const int index = box.Items()->IndexOf(item);
  ASSERT_GE(index, 0) << item;
  const vcl::TRect button = box.ButtonRect();
  Click(box, {(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  ASSERT_TRUE(box.DroppedDown()) << "the list did not open";
  vcl::TComboList& list = *box.List();
  for (int turn = 0; turn < box.Items()->Count() && list.ItemRect(index).Empty(); ++turn) {
    const vcl::TRect surface = list.ScreenRect();
    Desktop().Wheel({surface.left + 5, surface.top + 5}, index < list.TopIndex() ? 1 : -1);
    Pump();
  }
  const vcl::TRect row = list.ItemRect(index);
  ASSERT_FALSE(row.Empty()) << item << " never scrolled into view";
  const vcl::TRect surface = list.ScreenRect();
  Desktop().Click({surface.left + (row.left + row.right) / 2, surface.top + (row.top + row.bottom) / 2});
  Pump();
  ASSERT_FALSE(box.DroppedDown());
  ASSERT_EQ(box.Text(), item);
}

void MainWindowFixture::SetTicked(bool ticked) {
  if (Form().ckdiv->Checked() != ticked) Click(*Form().ckdiv, {6, Form().ckdiv->Height() / 2});
  ASSERT_EQ(Form().ckdiv->Checked(), ticked);
}

void MainWindowFixture::ChooseMode(int index) {
  const vcl::TRect r = Form().mode->ButtonRect(index);
  Click(*Form().mode, {r.left + 6, (r.top + r.bottom) / 2});
  ASSERT_EQ(Form().mode->ItemIndex(), index);
}

void MainWindowFixture::CloseOpenPopup() {
  if (App().ModalPopup()) PressKey(platform::kKeyEscape);
  ASSERT_EQ(App().ModalPopup(), nullptr);
}

Rgb MainWindowFixture::PixelOf(const vcl::TControl& control, vcl::TPoint client) {
  const vcl::TPoint origin = control.FormOrigin();
  return Desktop().PixelAt(Window(), {origin.x + client.x, origin.y + client.y}).value_or(Rgb{1, 2, 3});
}

}  // namespace baudora::uitest
