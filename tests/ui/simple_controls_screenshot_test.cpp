// The simple controls together on a form like the main window's, for a person to look at.
#include <gtest/gtest.h>

#include "runtime/codepage.h"
#include "simple_controls_fixture.h"
#include "vcl/controls/check_box.h"
#include "vcl/controls/group_box.h"
#include "vcl/controls/image.h"
#include "vcl/controls/label.h"
#include "vcl/controls/radio_group.h"
#include "vcl/controls/shape.h"

namespace {

using namespace vcl;
using namespace uitest;

// Builds a form with a shape, labels, images, a group box and a radio group, ticks a check box
// with a real click and writes a picture of the screen. The checks are few: the images must load,
// the box must end up ticked and the label inside the group must fit its caption.
TEST_F(SimpleControls, ScreenshotOfTheSimpleControls) {
  form_->SetBounds(100, 80, 297, 225);
  auto* body = Add<TShape>(form_, 0, 0, 297, 225);
  body->SetShape(TShapeType::stRoundRect);
  body->Pen()->SetColor(clSilver);
  // Zero width and height are enough for a label, which takes its size from its caption and font.
  auto* title = Add<TLabel>(form_, 16, 12, 0, 0);
  title->SetCaption("Baudora");
  title->SetTransparent(true);
  title->Font()->SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
  title->Font()->SetColor(clBlack);
  auto* close = Add<TImage>(form_, 265, 11, 16, 16);
  ASSERT_TRUE(close->Picture()->LoadFromResource("cls.bmp"));
  close->SetTransparent(true);
  auto* help = Add<TImage>(form_, 245, 10, 16, 16);
  ASSERT_TRUE(help->Picture()->LoadFromResource("hlp.ico"));
  auto* group = Add<TGroupBox>(form_, 16, 27, 265, 110);
  group->SetColor(clWhite);
  // The parent is the group, so the position counts from the group's corner, not the form's.
  auto* frame = Add<TShape>(group, 87, 76, 83, 22);
  frame->SetShape(TShapeType::stRoundRect);
  frame->Pen()->SetColor(clSilver);
  auto* caption = Add<TLabel>(group, 10, 36, 0, 0);
  caption->SetCaption(Utf8ToAnsi("Коэффициент деления UBRR"));
  caption->SetTransparent(true);
  caption->Font()->SetColor(clGray);
  auto* box = Add<TCheckBox>(group, 10, 14, 57, 17);
  box->SetCaption("CKDIV8");
  box->Font()->SetColor(clGray);
  auto* mode = Add<TRadioGroup>(form_, 16, 145, 265, 64);
  mode->SetColor(clWhite);
  mode->SetCaption(Utf8ToAnsi(" Режим UART "));
  mode->Font()->SetColor(clGray);
  mode->Items()->Add(Utf8ToAnsi("асинхронный режим, единичная скорость"));
  mode->Items()->Add(Utf8ToAnsi("асинхронный режим, двойная скорость"));
  mode->SetItemIndex(0);
  ShowForm();
  // The click needs the form on the screen, so it comes after ShowForm; it leaves the box ticked
  // for the picture.
  ClickAt(box, 5, 8);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(caption->Width(), TextWidthIn(caption->FontRef(), caption->Caption()));
  Screenshot("simple_controls");
}

}  // namespace
