// The label: it fits its caption and font, sizes itself once loading ends, and paints its
// background only when not transparent.
#include "vcl/controls/label.h"

#include <gtest/gtest.h>

#include "runtime/codepage.h"
#include "simple_controls_fixture.h"

namespace {

using namespace vcl;
using namespace uitest;
using platform::headless::Rgb;

TEST_F(SimpleControls, LabelFitsItsCaptionAndFont) {
  // The starting size of 5 x 40 does not fit the caption, so the checks pass only if the label
  // resizes itself.
  auto* label = Add<TLabel>(form_, 16, 12, 5, 40);
  label->SetCaption("Baudora");
  // Measured in the plain style and compared again for the empty caption, when the font is bold
  // italic: the check relies on both styles having the same line height.
  const int lineHeight = label->FontRef().Metrics().height;
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Baudora"));
  EXPECT_EQ(label->Height(), lineHeight);
  const int plain = label->Width();

  label->Font()->SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
  EXPECT_GT(label->Width(), plain);
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Baudora"));

  label->SetCaption("Baudora Baudora");
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Baudora Baudora"));
  EXPECT_EQ(label->Left(), 16);

  // An empty caption keeps a line's height.
  label->SetCaption("");
  EXPECT_EQ(label->Height(), lineHeight);
  EXPECT_GT(label->Width(), 0);

  // '&' marks an accelerator unless ShowAccelChar is off.
  label->SetCaption("&Exit");
  // The expected width is that of the four letters without the ampersand. Once ShowAccelChar is
  // off, the ampersand counts as text too.
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Exit", DT_NOPREFIX));
  label->SetShowAccelChar(false);
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "&Exit", DT_NOPREFIX));

  label->SetAutoSize(false);
  label->SetCaption("a much longer caption than before");
  // With AutoSize off the longer caption must not move the edge, so the width is still the one
  // measured for "&Exit".
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "&Exit", DT_NOPREFIX));
}

TEST_F(SimpleControls, LabelSizesItselfOnceLoadingEnds) {
  auto* label = Add<TLabel>(form_, 10, 36, 5, 40);
  // Form and label are both put into the loading state, as the layout loader does. Caption and
  // font changes must then leave the 5 x 40 size alone until loading ends.
  form_->BeginLoading();
  label->BeginLoading();
  label->SetCaption(Utf8ToAnsi("Коэффициент деления UBRR"));
  label->Font()->SetColor(clGray);
  EXPECT_EQ(label->Width(), 5);
  EXPECT_EQ(label->Height(), 40);
  label->EndLoading();
  form_->EndLoading();
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), Utf8ToAnsi("Коэффициент деления UBRR")));
  EXPECT_EQ(label->Height(), label->FontRef().Metrics().height);
}

TEST_F(SimpleControls, LabelPaintsItsBackgroundOnlyWhenNotTransparent) {
  form_->SetColor(clWhite);
  auto* label = Add<TLabel>(form_, 10, 10, 0, 0);
  label->SetCaption("Baudora");
  label->SetColor(clYellow);
  ShowForm();
  const int w = label->Width();
  // The top right pixel shows the background, because the caption ends in a small "a" that does
  // not reach the top row.
  EXPECT_EQ(PixelOf(label, w - 1, 0), RgbOfColor(clYellow));
  label->SetTransparent(true);
  Pump();
  EXPECT_EQ(PixelOf(label, w - 1, 0), RgbOfColor(clWhite));
}

}  // namespace
