// The real main window on a fresh headless backend, driven the way a user drives it: pointer and
// keys are injected at screen positions and the application's loop handles them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/main_form.h"
#include "app/program.h"
#include "platform/headless/headless_backend.h"
#include "ui_fixture.h"
#include "vcl/forms/application.h"

// Readable points, rectangles and colours in failure messages.
namespace platform {
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
namespace headless {
inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace headless
}  // namespace platform

namespace baudora::uitest {

using platform::MouseButton;
using platform::headless::HeadlessBackend;
using platform::headless::Rgb;

// The result box's texts as the program keeps them: Windows-1251, where "±" is the byte 0xB1.
std::string Cp1251(const std::string& utf8);

class MainWindowFixture : public ::uitest::DesktopFixture {
 protected:
  // Installs the backend and starts the program; tests that watch the start override SetUp and
  // call InstallBackend, set their hooks, then StartProgram. StartProgram also runs one round of
  // the message loop, as the program's loop does first, so the revealed controls are painted.
  void SetUp() override;
  void TearDown() override;

  void InstallBackend();
  void StartProgram();

  // The helpers are public so that tables of cases can hold actions on the fixture.
 public:
  HeadlessBackend& Desktop() { return *desktop_; }
  TForm1& Form() { return *Form1; }
  vcl::TApplication& App() { return *application_; }
  platform::WindowId Window() const { return Form1->WindowId(); }
  const platform::headless::HeadlessWindow& WindowState() { return *Desktop().Window(Window()); }

  // Handles everything queued, then paints.
  using DesktopFixture::Pump;

  // --- Pointer --------------------------------------------------------------------------------
  // A point of a control in screen coordinates.
  static vcl::TPoint ScreenOf(const vcl::TControl& control, vcl::TPoint client);
  void MoveTo(const vcl::TControl& control, vcl::TPoint client, unsigned modifiers = 0);
  void Click(const vcl::TControl& control, vcl::TPoint client, MouseButton button = MouseButton::Left,
             unsigned modifiers = 0);

  // --- Keyboard and the entry boxes ------------------------------------------------------------
  void PressKey(int key, unsigned modifiers = 0);
  // Takes the focus by a click into the text, then selects the whole text with Ctrl+A.
  void FocusAndSelectAll(vcl::TCustomEdit& box);
  // Replaces the box's text by typing, one key a character.
  void TypeInto(vcl::TCustomEdit& box, const std::string& text);
  // Replaces the box's text in one edit, through the clipboard and Ctrl+V.
  void PasteInto(vcl::TCustomEdit& box, const std::string& text);
  // Empties the box: select all, Delete.
  void ClearBox(vcl::TCustomEdit& box);
  // Types a rate into baud1 and drops whatever the box completed after it, so that the text is
  // exactly `rate`.
  void TypeRate(const std::string& rate);
  // Closes an open menu or list with Escape.
  void CloseOpenPopup();
  // Moves the focus on with Tab.
  void LeaveBox();
  // Opens baud1's list with its button and clicks the item, scrolling the list with the wheel
  // when the item is out of view.
  void ChooseFromList(vcl::TComboBox& box, const std::string& item);

  // --- The other inputs -----------------------------------------------------------------------
  // Clicks CKDIV8 when it does not show `ticked`.
  void SetTicked(bool ticked);
  // Clicks the radio button of the mode item.
  void ChooseMode(int index);

  // --- Pictures -------------------------------------------------------------------------------
  // A pixel of the window's last presented picture, in client coordinates of `control`.
  Rgb PixelOf(const vcl::TControl& control, vcl::TPoint client);
  // Whether any pixel of the control's area in the presented picture satisfies `test`.
  template <class Test>
  bool AnyPixelOf(const vcl::TControl& control, Test&& test) {
    for (int y = 0; y < control.Height(); ++y) {
      for (int x = 0; x < control.Width(); ++x) {
        if (test(PixelOf(control, {x, y}))) return true;
      }
    }
    return false;
  }
};

}  // namespace baudora::uitest
