// The simple controls and the pop-up menu on the headless backend, on a small form built in code:
// sizes, pixels, and which events run for which user action.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plain_form_fixture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "runtime/codepage.h"
#include "vcl/controls/check_box.h"
#include "vcl/controls/group_box.h"
#include "vcl/controls/image.h"
#include "vcl/controls/label.h"
#include "vcl/controls/radio_group.h"
#include "vcl/controls/shape.h"
#include "vcl/controls/standard_classes.h"
#include "vcl/forms/application.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"
#include "vcl/graphics/draw_text.h"
#include "vcl/layout/layout_loader.h"
#include "vcl/layout/layout_parser.h"

namespace {

using namespace vcl;
using platform::MouseButton;
using platform::headless::HeadlessBackend;
using platform::headless::Rgb;

// Drives the simple controls and a pop-up menu with simulated mouse and keyboard input, then
// checks their state, their event counts and the exact pixels they paint. Controls are added to a
// form that starts hidden; a test that needs pixels or input shows it, acts through desktop_ and
// pumps messages before it reads the result. The derived fixtures hook handlers to counters and
// flags, so a test can tell how often and in which state a handler ran. Expected text sizes come
// from the control's own font, not from fixed numbers.
Rgb RgbOfColor(TColor color) {
  const std::uint32_t v = ColorToRGB(color);
  return {RedOf(v), GreenOf(v), BlueOf(v)};
}

// Bitmap rows store blue first, so the three bytes are taken in reverse. px must point at the
// first byte of a pixel.
Rgb RgbOfBgr(const std::uint8_t* px) { return {px[2], px[1], px[0]}; }

// Gives failure messages a readable colour: {255, 0, 16} becomes #FF0010, seven characters and a
// terminating zero, which fit the buffer.
std::string Describe(Rgb c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// Builds the value of a bare word in a layout, such as clSilver. The kind matters as much as the
// text: quoted strings are built by Text instead.
TLayoutValue Ident(const std::string& name) {
  TLayoutValue v;
  v.kind = TLayoutValue::Kind::Ident;
  v.text = name;
  return v;
}

// Builds the value of a quoted layout string. Its text is UTF-8, whereas captions set directly in
// code go through Utf8ToAnsi first.
TLayoutValue Text(const std::string& utf8) {
  TLayoutValue v;
  v.kind = TLayoutValue::Kind::String;
  v.text = utf8;
  return v;
}

// Sets a property by its dotted layout name ("Pen.Color"), as the layout loader does.
bool SetByName(TPersistent& object, const std::string& path, const TLayoutValue& value) {
  TPersistent* target = &object;
  std::string rest = path;
  // Each turn resolves the part before the first dot to a sub-object. For "Pen.Color" it finds Pen
  // on the shape, moves target to the pen and leaves "Color" in rest; a path without a dot skips
  // the loop.
  for (auto dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
    const TPropInfo* prop = target->ClassInfo().FindProperty(rest.substr(0, dot));
    // An unknown name and a property that holds no object both end the walk here, before the empty
    // accessor could be called.
    if (!prop || !prop->object) return false;
    target = prop->object(*target);
    rest = rest.substr(dot + 1);
  }
  const TPropInfo* prop = target->ClassInfo().FindProperty(rest);
  // False covers three cases: no such property, a property without a setter, and a setter that
  // refuses the value, as with stHexagon below.
  return prop && prop->set && prop->set(*target, value);
}

// A borderless green form, shown by each test once its controls are on it.
class SimpleControls : public uitest::PlainFormFixture {
 protected:
  SimpleControls()
      : FormFixture({.borderStyle = TFormBorderStyle::bsNone,
                     .bounds = Bounds(100, 80, 320, 240),
                     .color = clGreen,
                     .showHint = false,
                     .shown = false}) {}

  void SetUp() override {
    RegisterSimpleControls();
    FormFixture::SetUp();
  }
  // Lets the double-click time pass, so that the next press is a single click.
  void Pause() { desktop_->Advance(HeadlessBackend::kDoubleClickMicroseconds + 1); }

  // The backend takes pointer positions on the screen, while tests give them relative to a
  // control, so they are converted here.
  static TPoint ScreenOf(const TControl* control, int x, int y) { return control->ClientToScreen({x, y}); }
  // On return the click has been handled and the double-click time has passed, so two calls in a
  // row count as two single clicks.
  void ClickAt(const TControl* control, int x, int y, MouseButton button = MouseButton::Left) {
    desktop_->Click(ScreenOf(control, x, y), button);
    Pump();
    Pause();
  }
  // Press and release are both sent before the messages are pumped. text is what the key types and
  // stays empty for keys such as Tab.
  void PressKey(int key, const std::string& text = {}) {
    desktop_->KeyDown(key, text);
    desktop_->KeyUp(key);
    Pump();
  }

  // A pixel of the form's last picture, in the control's client coordinates.
  Rgb PixelOf(const TControl* control, int x, int y) const {
    // The picture is that of the whole window, so the control's origin is added: point (5, 20) of
    // a shape placed at (10, 10) on the form is read at (15, 30).
    const TPoint o = control->FormOrigin();
    auto pixel = desktop_->PixelAt(form_->WindowId(), {o.x + x, o.y + y});
    // A point without a pixel gives a colour that differs from the named ones the tests expect, so
    // an equality check against those fails instead of passing by chance.
    return pixel ? *pixel : Rgb{1, 2, 3};
  }

  // The picture shows the whole screen, not just the form, so a menu in its own window is in it
  // too. A failed write fails the test but does not stop it.
  void Screenshot(const std::string& name) {
    const std::string dir = BAUDORA_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(desktop_->WriteScreenPng(dir + "/" + name + ".png"));
  }

  // The form is passed as the owner even when the parent is a group box, so tests do not delete
  // the controls they add. Left and top count from the parent.
  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(form_);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
  }
};

// --- TLabel ---------------------------------------------------------------------------------------

int TextWidthIn(const TFont& font, const AnsiString& text, std::uint32_t flags = 0) {
  TCanvas canvas;
  canvas.Font().Assign(font);
  TRect r{0, 0, 0, 0};
  // DT_CALCRECT only measures: nothing is drawn, and the empty r is widened to the text. Unless
  // flags holds DT_NOPREFIX, a single '&' is taken as an accelerator mark and adds no width.
  DrawTextAnsi(canvas, text, r, DT_CALCRECT | DT_SINGLELINE | flags);
  return r.Width();
}

// The form is never shown here, so the label has to fit itself as soon as its caption, font or
// ShowAccelChar changes, without waiting for a paint.
TEST_F(SimpleControls, LabelFitsItsCaptionAndFont) {
  // Neither 5 nor 40 is a fitting size, so the sizes checked below can only come from the label
  // itself.
  auto* label = Add<TLabel>(form_, 16, 12, 5, 40);
  label->SetCaption("Baudora");
  const int lineHeight = label->FontRef().Metrics().height;
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Baudora"));
  EXPECT_EQ(label->Height(), lineHeight);
  const int plain = label->Width();

  label->Font()->SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
  // Comparing with the plain width proves that the style changed the font at all; the next check
  // alone would also hold if it had been ignored.
  EXPECT_GT(label->Width(), plain);
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Baudora"));

  label->SetCaption("Baudora Baudora");
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Baudora Baudora"));
  // The label grows to the right: its left edge stays where Add put it.
  EXPECT_EQ(label->Left(), 16);

  // An empty caption keeps a line's height.
  label->SetCaption("");
  EXPECT_EQ(label->Height(), lineHeight);
  EXPECT_GT(label->Width(), 0);

  // '&' marks an accelerator unless ShowAccelChar is off.
  label->SetCaption("&Exit");
  // The caption is "&Exit", but the mark takes no room, so the width is that of "Exit" measured
  // literally.
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "Exit", DT_NOPREFIX));
  label->SetShowAccelChar(false);
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "&Exit", DT_NOPREFIX));

  label->SetAutoSize(false);
  label->SetCaption("a much longer caption than before");
  // With AutoSize off the new caption changes nothing, and the label keeps the width it had for
  // the literal "&Exit".
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), "&Exit", DT_NOPREFIX));
}

TEST_F(SimpleControls, LabelSizesItselfOnceLoadingEnds) {
  auto* label = Add<TLabel>(form_, 10, 36, 5, 40);
  form_->BeginLoading();
  label->BeginLoading();
  label->SetCaption(Utf8ToAnsi("Коэффициент деления UBRR"));
  label->Font()->SetColor(clGray);
  // Still the size given to Add: while loading lasts, neither the caption nor the font change may
  // refit the label.
  EXPECT_EQ(label->Width(), 5);
  EXPECT_EQ(label->Height(), 40);
  label->EndLoading();
  form_->EndLoading();
  // The fit put off during loading has now been made, with the caption and font as they stand at
  // the end.
  EXPECT_EQ(label->Width(), TextWidthIn(label->FontRef(), Utf8ToAnsi("Коэффициент деления UBRR")));
  EXPECT_EQ(label->Height(), label->FontRef().Metrics().height);
}

TEST_F(SimpleControls, LabelPaintsItsBackgroundOnlyWhenNotTransparent) {
  form_->SetColor(clWhite);
  auto* label = Add<TLabel>(form_, 10, 10, 0, 0);
  label->SetCaption("Baudora");
  label->SetColor(clYellow);
  ShowForm();
  // Read after the caption is set, since the label starts with no width of its own. The pixel at w
  // - 1 in the top row lies above the last letter, so it shows background and not text.
  const int w = label->Width();
  EXPECT_EQ(PixelOf(label, w - 1, 0), RgbOfColor(clYellow));
  label->SetTransparent(true);
  // The change only shows in the picture after a repaint, which needs the messages pumped.
  Pump();
  EXPECT_EQ(PixelOf(label, w - 1, 0), RgbOfColor(clWhite));
}

// --- TShape ---------------------------------------------------------------------------------------

TEST_F(SimpleControls, RoundRectShapeLeavesItsCornersAndDrawsASilverOutline) {
  auto* body = Add<TShape>(form_, 0, 0, 297, 225);
  // As the layout writes it.
  ASSERT_TRUE(SetByName(*body, "Pen.Color", Ident("clSilver")));
  ASSERT_TRUE(SetByName(*body, "Brush.Color", Ident("clWhite")));
  ASSERT_TRUE(SetByName(*body, "Shape", Ident("stRoundRect")));
  // An unknown kind must be refused. The pixels read below also show that the refusal left
  // stRoundRect in place.
  EXPECT_FALSE(SetByName(*body, "Shape", Ident("stHexagon")));
  EXPECT_EQ(body->Pen()->Color(), clSilver);
  ShowForm();

  const Rgb green = RgbOfColor(clGreen), silver = RgbOfColor(clSilver), white = RgbOfColor(clWhite);
  struct Case {
    int x, y;
    Rgb expected;
  };
  // Corner ellipses of 225 / 4 = 56 pixels: a radius of 28.
  const Case cases[] = {
      {0, 0, green},      {1, 1, green},     {6, 6, green},     {296, 0, green},    {0, 224, green},
      {296, 224, green},  {292, 220, green}, {148, 0, silver},  {148, 224, silver}, {0, 112, silver},
      {296, 112, silver}, {28, 0, silver},   {0, 28, silver},   {148, 112, white},  {148, 1, white},
      {1, 112, white},    {14, 14, white},   {295, 112, white}, {148, 223, white},  {297, 112, green},
  };
  // With the top left arc centred on (28, 28), the point (6, 6) is 22 pixels off both ways, about
  // 31 in all, and so outside the radius; (14, 14) is about 20 away and inside. The case at x =
  // 297 is one pixel past the 297-wide body but still on the 320-wide form.
  for (const Case& c : cases) {
    EXPECT_EQ(PixelOf(body, c.x, c.y), c.expected)
        << "at " << c.x << "," << c.y << ": " << Describe(PixelOf(body, c.x, c.y));
  }
  Screenshot("simple_shape");
}

TEST_F(SimpleControls, ShapeKindsAndPenWidth) {
  auto* shape = Add<TShape>(form_, 10, 10, 60, 40);
  shape->SetShape(TShapeType::stCircle);
  shape->Pen()->SetColor(clBlack);
  shape->Brush()->SetColor(clRed);
  ShowForm();
  // A circle of 40 centred in 60: the sides left and right of it stay the form's.
  EXPECT_EQ(PixelOf(shape, 5, 20), RgbOfColor(clGreen));
  // The spare width is split evenly, (60 - 40) / 2 = 10, so the circle covers columns 10 to 49 and
  // column 55 is form again.
  EXPECT_EQ(PixelOf(shape, 10, 20), RgbOfColor(clBlack));
  EXPECT_EQ(PixelOf(shape, 30, 20), RgbOfColor(clRed));
  EXPECT_EQ(PixelOf(shape, 55, 20), RgbOfColor(clGreen));

  shape->SetShape(TShapeType::stRectangle);
  shape->Pen()->SetWidth(3);
  shape->Brush()->SetStyle(TBrushStyle::bsClear);
  Pump();
  // Black here needs the pen width of 3, since a 1-pixel outline covers column 0 only. The green
  // in the middle replaces the red fill, because a clear brush paints nothing.
  EXPECT_EQ(PixelOf(shape, 1, 20), RgbOfColor(clBlack));
  EXPECT_EQ(PixelOf(shape, 30, 20), RgbOfColor(clGreen));
}

// --- TImage ---------------------------------------------------------------------------------------

TEST_F(SimpleControls, TransparentBitmapLeavesOutItsBottomLeftColour) {
  auto* image = Add<TImage>(form_, 20, 20, 40, 40);
  // AutoSize takes the control from 40 by 40 down to the bitmap's own 16 by 16 once the picture is
  // loaded.
  image->SetAutoSize(true);
  ASSERT_TRUE(SetByName(*image, "Picture.Resource", Text("cls.bmp")));
  image->SetTransparent(true);
  EXPECT_EQ(image->Width(), 16);
  EXPECT_EQ(image->Height(), 16);
  ShowForm();

  const TBitmap* bitmap = image->Picture()->Bitmap();
  ASSERT_NE(bitmap, nullptr);
  // The transparent colour is that of the first pixel in the last row, the bottom left corner.
  // Every pixel of this colour has to let the form through, wherever it lies.
  const Rgb key = RgbOfBgr(bitmap->ScanLine(bitmap->Height() - 1));
  int left = 0;
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) {
      // A pixel takes three bytes, so column x starts 3 * x bytes into the row.
      const Rgb source = RgbOfBgr(bitmap->ScanLine(y) + 3 * x);
      const Rgb expected = source == key ? RgbOfColor(clGreen) : source;
      left += source == key;
      // ASSERT stops at the first wrong pixel, which keeps a bad picture from printing up to 256
      // failures.
      ASSERT_EQ(PixelOf(image, x, y), expected) << "at " << x << "," << y;
    }
  }
  EXPECT_GT(left, 0);
  // Some pixels must differ from the key colour; otherwise the loop would have compared nothing
  // but green.
  EXPECT_LT(left, 16 * 16);

  image->SetTransparent(false);
  Pump();
  // With Transparent off the same bitmap is drawn whole, so the pixels of the key colour must now
  // appear as well.
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) {
      ASSERT_EQ(PixelOf(image, x, y), RgbOfBgr(bitmap->ScanLine(y) + 3 * x)) << "at " << x << "," << y;
    }
  }
}

TEST_F(SimpleControls, IconIsDrawnThroughItsMask) {
  auto* image = Add<TImage>(form_, 20, 20, 16, 16);
  // Transparent is not set here: an icon leaves pixels out by its own mask, not by a key colour.
  ASSERT_TRUE(image->Picture()->LoadFromResource("hlp.ico"));
  ShowForm();
  const TIcon* icon = image->Picture()->Icon();
  ASSERT_NE(icon, nullptr);
  int masked = 0;
  for (int y = 0; y < icon->Height(); ++y) {
    for (int x = 0; x < icon->Width(); ++x) {
      const std::uint32_t bgr = icon->PixelAt(x, y);
      // Where the mask says the pixel is not opaque, the form's green must remain, whatever colour
      // the icon stores there.
      const Rgb expected = icon->OpaqueAt(x, y) ? Rgb{RedOf(bgr), GreenOf(bgr), BlueOf(bgr)} : RgbOfColor(clGreen);
      masked += !icon->OpaqueAt(x, y);
      ASSERT_EQ(PixelOf(image, x, y), expected) << "at " << x << "," << y;
    }
  }
  // Without a masked pixel the loop would not have tested the mask at all.
  EXPECT_GT(masked, 0);
}

TEST_F(SimpleControls, MissingOrBrokenPictureResourceIsALoadError) {
  auto* image = Add<TImage>(form_, 20, 20, 16, 16);
  ASSERT_TRUE(image->Picture()->LoadFromResource("hlp.ico"));
  // The setter passes the failed load on as false, which SetByName returns.
  EXPECT_FALSE(SetByName(*image, "Picture.Resource", Text("nothing.bmp")));
  EXPECT_FALSE(image->Picture()->LoadFromResource("main_form.layout"));  // there, but no picture
  // A failed load leaves the picture as it was.
  EXPECT_NE(image->Picture()->Icon(), nullptr);
  EXPECT_EQ(image->Picture()->Resource(), "hlp.ico");

  TForm loaded(nullptr);
  // The same missing resource named in a layout text must not be passed over: the loader turns it
  // into an exception.
  EXPECT_THROW(LoadLayoutFromText(loaded,
                                  "object F: TForm\n"
                                  "  object pic: TImage\n"
                                  "    Picture.Resource = 'nothing.bmp'\n"
                                  "  end\n"
                                  "end\n"),
               TLayoutError);
}

// --- TCheckBox ------------------------------------------------------------------------------------

class CheckBoxTest : public SimpleControls {
 protected:
  // The handlers only count, so a test sees how many events one user action raised. They are set
  // before the form is shown.
  void SetUp() override {
    SimpleControls::SetUp();
    form_->SetColor(clWhite);
    box_ = Add<TCheckBox>(form_, 10, 14, 57, 17);
    box_->SetCaption("CKDIV8");
    box_->Font()->SetColor(clGray);
    box_->OnClick = [this](TObject*) { ++clicks_; };
    box_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++downs_; };
    box_->OnMouseMove = [this](TObject*, TShiftState shift, int, int) {
      ++moves_;
      lastMoveShift_ = shift;
    };
    ShowForm();
  }
  // The middle of the tick's lowest column: black when ticked, white when not.
  Rgb TickPixel() const { return PixelOf(box_, 5, (box_->Height() - 13) / 2 + 8); }

  TCheckBox* box_ = nullptr;
  int clicks_ = 0;
  int downs_ = 0;
  int moves_ = 0;
  // Holds the shift state of the latest move only; earlier moves are overwritten.
  TShiftState lastMoveShift_;
};

TEST_F(CheckBoxTest, ClickTogglesAndStillReportsTheMouse) {
  EXPECT_FALSE(box_->Checked());
  // For a box 17 high TickPixel reads row (17 - 13) / 2 + 8 = 10, the 13-pixel square being
  // centred in the height.
  EXPECT_EQ(TickPixel(), RgbOfColor(clWhite));

  desktop_->MouseMove(ScreenOf(box_, 5, 8));
  Pump();
  // Moving without a button pressed is reported too, once per move.
  EXPECT_EQ(moves_, 1);

  ClickAt(box_, 5, 8);
  EXPECT_TRUE(box_->Checked());
  EXPECT_EQ(box_->State(), TCheckBoxState::cbChecked);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(downs_, 1);
  EXPECT_TRUE(box_->Focused());
  EXPECT_EQ(TickPixel(), RgbOfColor(clBlack));
  Screenshot("simple_check_box_ticked");

  // A click on the caption counts too.
  ClickAt(box_, 40, 8);
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(downs_, 2);

  // Dragging by the box: the press and the moves with the left button reach the handlers, and
  // a release away from the box changes nothing.
  desktop_->MouseDown(ScreenOf(box_, 5, 8), MouseButton::Left);
  // The point (60, 60) is outside the 57 by 17 box, so the move reaches its handler only because
  // the press made the box receive the mouse until the release.
  desktop_->MouseMove(ScreenOf(box_, 60, 60));
  desktop_->MouseUp(ScreenOf(box_, 60, 60), MouseButton::Left);
  Pump();
  EXPECT_EQ(downs_, 3);
  // Exact equality: the left button and nothing else is held during the drag.
  EXPECT_TRUE(lastMoveShift_ == TShiftState{TShiftStateItem::ssLeft});
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);

  // Right button: no toggle.
  ClickAt(box_, 5, 8, MouseButton::Right);
  EXPECT_FALSE(box_->Checked());
  // The right press still reaches OnMouseDown, though it neither toggles the box nor takes part in
  // a click.
  EXPECT_EQ(downs_, 4);
}

TEST_F(CheckBoxTest, SpaceTogglesTheFocusedBox) {
  // Keys go to the focused control, so without this the space would not reach the box.
  box_->SetFocus();
  PressKey(platform::kKeySpace, " ");
  EXPECT_TRUE(box_->Checked());
  // One press and release of the key counts as one click, not two.
  EXPECT_EQ(clicks_, 1);
  PressKey(platform::kKeySpace, " ");
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);
  // Other keys do nothing.
  PressKey(platform::kKeyReturn);
  PressKey('A', "a");
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 2);
}

TEST_F(CheckBoxTest, ProgramChangesRaiseOnClickExceptWhileLoading) {
  box_->SetChecked(true);
  EXPECT_EQ(clicks_, 1);
  // Setting the value it already has is no change, so OnClick must not run again.
  box_->SetChecked(true);
  EXPECT_EQ(clicks_, 1);
  // Calling this on the form is enough to silence the box: its state still changes, but the count
  // stays at 1.
  form_->BeginLoading();
  box_->SetChecked(false);
  form_->EndLoading();
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(clicks_, 1);
}

// --- TGroupBox ------------------------------------------------------------------------------------

TEST_F(SimpleControls, GroupBoxFrameWithAndWithoutCaption) {
  auto* plain = Add<TGroupBox>(form_, 10, 10, 120, 60);
  plain->SetColor(clYellow);
  auto* titled = Add<TGroupBox>(form_, 140, 10, 160, 60);
  titled->SetColor(clYellow);
  titled->SetCaption(Utf8ToAnsi(" Режим UART "));
  titled->Font()->SetColor(clRed);
  ShowForm();

  const Rgb shadow = RgbOfColor(clBtnShadow), light = RgbOfColor(clBtnHighlight), yellow = RgbOfColor(clYellow);
  // The frame is two rectangles, a dark one and a light one shifted by a pixel right and down. In
  // a box of 120 by 60 the dark one ends at (118, 58) and the light one at (119, 59).
  EXPECT_EQ(PixelOf(plain, 0, 0), shadow);
  EXPECT_EQ(PixelOf(plain, 1, 1), light);
  EXPECT_EQ(PixelOf(plain, 118, 58), shadow);
  EXPECT_EQ(PixelOf(plain, 119, 59), light);
  EXPECT_EQ(PixelOf(plain, 60, 30), yellow);

  // With a caption the frame starts at half the caption's height, broken where the caption sits.
  const int top = titled->FontRef().Metrics().height / 2 - 1;
  // For a font 13 pixels high, top is 13 / 2 - 1 = 5 in whole numbers; the row above it is still
  // plain background.
  EXPECT_EQ(PixelOf(titled, 0, top - 1), yellow);
  EXPECT_EQ(PixelOf(titled, 0, top), shadow);
  EXPECT_EQ(PixelOf(titled, 4, top), shadow);
  // The caption begins 8 pixels from the left, and its leading and trailing spaces count towards
  // the gap in the frame.
  const int captionRight = 8 + TextWidthIn(titled->FontRef(), titled->Caption());
  // The whole width of the caption is checked, so a frame line drawn through the text would be
  // caught, also between the letters.
  for (int x = 8; x < captionRight; ++x) EXPECT_NE(PixelOf(titled, x, top), shadow) << "at " << x;
  EXPECT_EQ(PixelOf(titled, captionRight + 1, top), shadow);
}

TEST_F(SimpleControls, GroupBoxIsNoTabStopButItsChildrenAre) {
  auto* group = Add<TGroupBox>(form_, 10, 10, 200, 80);
  // The group comes first in the tab order, so it would be the first stop if it took part itself.
  group->SetTabOrder(0);
  auto* inside = Add<TCheckBox>(group, 10, 14, 80, 17);
  auto* outside = Add<TCheckBox>(form_, 10, 100, 80, 17);
  outside->SetTabOrder(1);
  int groupDowns = 0;
  group->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++groupDowns; };
  ShowForm();

  // Three presses go round once: to the box inside the group, to the one outside and back again,
  // without a stop at the group.
  PressKey(platform::kKeyTab);
  EXPECT_EQ(form_->ActiveControl(), inside);
  PressKey(platform::kKeyTab);
  EXPECT_EQ(form_->ActiveControl(), outside);
  PressKey(platform::kKeyTab);
  EXPECT_EQ(form_->ActiveControl(), inside);

  // A press on the frame reports the mouse but takes no focus.
  ClickAt(group, 150, 60);
  // The point (150, 60) is clear of the inner check box, which ends at column 90 and row 31, so
  // the press lands on the group itself.
  EXPECT_EQ(groupDowns, 1);
  EXPECT_EQ(form_->ActiveControl(), inside);
}

// --- TRadioGroup ----------------------------------------------------------------------------------

class RadioGroupTest : public SimpleControls {
 protected:
  // Sets up two items, the first one chosen, with OnClick counted from the start, so a click
  // raised during loading would show in clicks_.
  void SetUp() override {
    SimpleControls::SetUp();
    form_->SetColor(clWhite);
    group_ = Add<TRadioGroup>(form_, 16, 145, 265, 64);
    group_->SetCaption(Utf8ToAnsi(" Режим UART "));
    group_->Font()->SetColor(clGray);
    group_->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, group_);
      ++clicks_;
    };
    // As the layout gives it: the index before the items, neither raising anything.
    form_->BeginLoading();
    // The list is still empty here, so index 0 has to be kept until the items arrive instead of
    // being dropped as out of range.
    group_->SetItemIndex(0);
    group_->Items()->Add(Utf8ToAnsi("асинхронный режим, единичная скорость"));
    group_->Items()->Add(Utf8ToAnsi("асинхронный режим, двойная скорость"));
    form_->EndLoading();
    group_->EndLoading();
    ShowForm();
  }
  // Returns a point on the item's circle rather than the centre of its row: 6 pixels in from the
  // left, halfway down.
  TPoint Middle(int item) {
    const TRect r = group_->ButtonRect(item);
    return {r.left + 6, (r.top + r.bottom) / 2};
  }
  // The centre of an item's circle: the dot's colour when chosen, the window colour when not.
  Rgb DotPixel(int item) {
    // The circle is 12 pixels high and centred in the row: for a row of 23, (23 - 12) / 2 + 5 = 10
    // pixels below its top.
    const TRect r = group_->ButtonRect(item);
    return PixelOf(group_, r.left + 5, r.top + (r.Height() - 12) / 2 + 5);
  }

  TRadioGroup* group_ = nullptr;
  int clicks_ = 0;
};

TEST_F(RadioGroupTest, ItemsShareTheAreaBelowTheCaption) {
  const int line = group_->FontRef().Metrics().height;
  // For a font 13 pixels high the area is 64 - 13 - 5 = 46 and a row is 23, so with top at 14 the
  // items cover 14 to 37 and 37 to 60.
  const int area = 64 - line - 5;
  const int top = line + 1 + (area % 2) / 2;
  const int row = area / 2;
  EXPECT_EQ(group_->ButtonRect(0), (TRect{8, top, 263, top + row}));
  EXPECT_EQ(group_->ButtonRect(1), (TRect{8, top + row, 263, top + 2 * row}));
  // There are two items, so index 2 has no row and gives an empty rectangle instead of failing.
  EXPECT_EQ(group_->ButtonRect(2), TRect{});
  EXPECT_EQ(DotPixel(0), RgbOfColor(clBlack));
  EXPECT_EQ(DotPixel(1), RgbOfColor(clWhite));
  group_->SetFocus();
  Pump();
  Screenshot("simple_radio_group");
}

TEST_F(RadioGroupTest, OnClickRunsOnlyForANewChoice) {
  EXPECT_EQ(group_->ItemIndex(), 0);
  EXPECT_EQ(clicks_, 0);  // loading chose item 0 silently

  // One action and the state expected after it. clicks is the running total since the test began,
  // not the count for this step.
  struct Step {
    const char* what;
    std::function<void()> act;
    int index;
    int clicks;
  };
  // The steps build on each other, so a step added or moved changes the expected values of those
  // after it. Index 7 is ignored because there are only two items, whereas -1 is accepted, clears
  // the choice and counts as a click.
  const Step steps[] = {
      {"click the other item", [&] { ClickAt(group_, Middle(1).x, Middle(1).y); }, 1, 1},
      {"click the chosen item", [&] { ClickAt(group_, Middle(1).x, Middle(1).y); }, 1, 1},
      {"click its caption's far end", [&] { ClickAt(group_, 250, Middle(0).y); }, 0, 2},
      {"click the frame's caption line", [&] { ClickAt(group_, 60, 3); }, 0, 2},
      {"program sets the other item", [&] { group_->SetItemIndex(1); }, 1, 3},
      {"program sets the same item", [&] { group_->SetItemIndex(1); }, 1, 3},
      {"program sets an index out of range", [&] { group_->SetItemIndex(7); }, 1, 3},
      {"Down wraps round", [&] { PressKey(platform::kKeyDown); }, 0, 4},
      {"Down", [&] { PressKey(platform::kKeyDown); }, 1, 5},
      {"Up", [&] { PressKey(platform::kKeyUp); }, 0, 6},
      {"Left wraps round", [&] { PressKey(platform::kKeyLeft); }, 1, 7},
      {"Space on the chosen item", [&] { PressKey(platform::kKeySpace, " "); }, 1, 7},
      {"press on one item, release on the other",
       [&] {
         // Item 1 is chosen at this point. Choosing on the press would give index 0 and an eighth
         // click; a press counts only if it is released on the same item.
         desktop_->MouseDown(ScreenOf(group_, Middle(0).x, Middle(0).y), MouseButton::Left);
         desktop_->MouseMove(ScreenOf(group_, Middle(1).x, Middle(1).y));
         desktop_->MouseUp(ScreenOf(group_, Middle(1).x, Middle(1).y), MouseButton::Left);
         Pump();
       },
       1, 7},
      {"program clears the choice", [&] { group_->SetItemIndex(-1); }, -1, 8},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(group_->ItemIndex(), step.index) << step.what;
    EXPECT_EQ(clicks_, step.clicks) << step.what;
  }
}

TEST_F(RadioGroupTest, LayoutLoadsTheChoiceWithoutRaisingOnClick) {
  TForm loaded(nullptr);
  // ItemIndex stands before the strings, so the loader sets 1 while the list is still empty, and
  // the value must survive until both items are there.
  LoadLayoutFromText(loaded,
                     "object F: TForm\n"
                     "  object mode: TRadioGroup\n"
                     "    ItemIndex = 1\n"
                     "    Items.Strings = (\n"
                     "      'a'\n"
                     "      'b')\n"
                     "  end\n"
                     "end\n");
  auto* mode = dynamic_cast<TRadioGroup*>(loaded.FindComponent("mode"));
  // The cast gives null both when no component has this name and when it is of another class;
  // stopping here avoids using it.
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->ItemIndex(), 1);
  EXPECT_EQ(mode->Items()->Count(), 2);
  EXPECT_EQ(mode->Items()->Strings(1), "b");
}

// --- TPopupMenu -----------------------------------------------------------------------------------

class PopupMenuTest : public SimpleControls {
 protected:
  void SetUp() override {
    SimpleControls::SetUp();
    // The body covers the whole form, so clicks on the form land on it, and its counter shows
    // which presses got past the menu.
    body_ = Add<TShape>(form_, 0, 0, 320, 240);
    body_->SetShape(TShapeType::stRoundRect);
    body_->Pen()->SetColor(clSilver);
    body_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++bodyDowns_; };
    menu_ = new TPopupMenu(form_);
    about_ = AddItem("О программе");
    line_ = AddItem("-");
    disabled_ = AddItem("Недоступно");
    disabled_->SetEnabled(false);
    exit_ = AddItem("Выход");
    // The separator and the disabled item get the handler as well, so a choice that should be
    // impossible would show up in ran_.
    for (TMenuItem* item : {about_, line_, disabled_, exit_}) {
      item->OnClick = [this](TObject* sender) {
        ran_.push_back(static_cast<TMenuItem*>(sender));
        // Taken while the handler runs, because a check after the click could not tell whether the
        // menu closed before or after it.
        openWhileRunning_ = menu_->IsOpen();
        modalWhileRunning_ = Application->ModalPopup() != nullptr;
      };
    }
    // The menu is set on the form only, so a right click on the body has to find it through the
    // parent.
    form_->SetPopupMenu(menu_);
    ShowForm();
  }

  // Rows appear in the order of these calls, and the caption "-" makes a separator.
  TMenuItem* AddItem(const char* utf8) {
    auto* item = new TMenuItem(form_);
    item->SetCaption(Utf8ToAnsi(utf8));
    EXPECT_TRUE(menu_->AdoptChild(item));
    return item;
  }

  // Opens the menu the way a user does. The right press also reaches the body, so bodyDowns_ goes
  // up by one.
  void OpenAt(TPoint screen) {
    desktop_->Click(screen, MouseButton::Right);
    Pump();
    Pause();
  }
  // The item's rectangle counts from the menu's own window, so the window's screen position is
  // added. The menu must be open, since the rows are read from its surface.
  TPoint RowPoint(TMenuItem* item) const {
    const TRect r = menu_->Surface()->ItemRect(item);
    const TRect s = menu_->Surface()->ScreenRect();
    return {s.left + r.left + 10, s.top + (r.top + r.bottom) / 2};
  }
  // Like ClickAt, but for a point already on the screen, as RowPoint returns it.
  void ClickScreen(TPoint p) {
    desktop_->Click(p);
    Pump();
    Pause();
  }

  TShape* body_ = nullptr;
  TPopupMenu* menu_ = nullptr;
  TMenuItem* about_ = nullptr;
  TMenuItem* line_ = nullptr;
  TMenuItem* disabled_ = nullptr;
  TMenuItem* exit_ = nullptr;
  // The items whose handlers ran, in the order they ran.
  std::vector<TMenuItem*> ran_;
  // Both flags start as true, so the checks for false can pass only if a handler really ran.
  bool openWhileRunning_ = true;
  bool modalWhileRunning_ = true;
  int bodyDowns_ = 0;
};

TEST_F(PopupMenuTest, RightClickOpensAtTheCursorAndAClickRunsTheItemAfterClosing) {
  OpenAt({200, 150});
  ASSERT_TRUE(menu_->IsOpen());
  // The component is the control under the pointer, even though the menu belongs to the form.
  EXPECT_EQ(menu_->PopupComponent(), body_);
  const TRect s = menu_->Surface()->ScreenRect();
  EXPECT_EQ(s.left, 200);
  EXPECT_EQ(s.top, 150);
  // While open, the menu is the application's modal popup and holds the pointer grab, so presses
  // outside it come to it as well.
  EXPECT_EQ(Application->ModalPopup(), menu_->Surface());
  EXPECT_EQ(desktop_->PointerGrabWindow(), menu_->Surface()->WindowId());
  // Rows: font height + 6, the separator 9.
  const int row = TFont().Metrics().height + 6;
  EXPECT_EQ(menu_->Surface()->ItemRect(about_).Height(), row);
  EXPECT_EQ(menu_->Surface()->ItemRect(line_).Height(), TMenuPopup::kSeparatorHeight);
  // Four rows in all: with a font 13 pixels high, three of 19 and the separator of 9 make 66, plus
  // the border at top and bottom.
  EXPECT_EQ(s.Height(), 2 * TMenuPopup::kBorder + 3 * row + TMenuPopup::kSeparatorHeight);
  EXPECT_EQ(bodyDowns_, 1);  // the right press itself reached the body

  desktop_->MouseMove(RowPoint(exit_));
  Pump();
  EXPECT_EQ(menu_->Surface()->Highlighted(), exit_);
  Screenshot("simple_menu_open");

  ClickScreen(RowPoint(exit_));
  ASSERT_EQ(ran_.size(), 1u);
  EXPECT_EQ(ran_[0], exit_);
  // The menu had closed and given up its modal place before the handler ran, so a handler may open
  // windows or another menu.
  EXPECT_FALSE(openWhileRunning_);
  EXPECT_FALSE(modalWhileRunning_);
  EXPECT_FALSE(menu_->IsOpen());
  EXPECT_EQ(desktop_->PointerGrabWindow(), 0u);
  // Still 1: the click that chose the item did not fall through to the body.
  EXPECT_EQ(bodyDowns_, 1);
}

TEST_F(PopupMenuTest, HotTrackingFollowsThePointerOverChoosableRowsOnly) {
  OpenAt({200, 150});
  ASSERT_TRUE(menu_->IsOpen());
  struct Case {
    const char* where;
    std::function<TPoint()> point;
    TMenuItem* highlighted;
  };
  // Each place that must clear the highlight comes after a row that sets it, so a highlight left
  // over from the previous row would be caught.
  const Case cases[] = {
      {"about", [&] { return RowPoint(about_); }, about_},
      {"separator", [&] { return RowPoint(line_); }, nullptr},
      {"exit", [&] { return RowPoint(exit_); }, exit_},
      {"disabled", [&] { return RowPoint(disabled_); }, nullptr},
      {"about again", [&] { return RowPoint(about_); }, about_},
      {"outside the menu",
       [&] {
         // This point is left of and above the menu's corner at (200, 150), but still over the
         // form.
         return TPoint{150, 100};
       },
       nullptr},
  };
  for (const Case& c : cases) {
    desktop_->MouseMove(c.point());
    Pump();
    EXPECT_EQ(menu_->Surface()->Highlighted(), c.highlighted) << c.where;
  }
}

TEST_F(PopupMenuTest, SeparatorsAndDisabledItemsCannotBeChosen) {
  OpenAt({200, 150});
  ClickScreen(RowPoint(line_));
  ClickScreen(RowPoint(disabled_));
  // Neither click closed the menu, so the user can go on and pick another row.
  EXPECT_TRUE(menu_->IsOpen());
  EXPECT_TRUE(ran_.empty());
}

TEST_F(PopupMenuTest, APressOutsideClosesWithoutAChoiceAndGoesNowhereElse) {
  OpenAt({200, 150});
  ASSERT_EQ(bodyDowns_, 1);
  // Press and release are sent apart to show that the press alone closes the menu.
  desktop_->MouseDown({150, 100}, MouseButton::Left);
  Pump();
  EXPECT_FALSE(menu_->IsOpen());
  EXPECT_EQ(Application->ModalPopup(), nullptr);
  // The release arrives when the menu is already gone, and must not run an item either.
  desktop_->MouseUp({150, 100}, MouseButton::Left);
  Pump();
  EXPECT_TRUE(ran_.empty());
  // The one press counted is the right press that opened the menu; the closing press is used up by
  // the menu.
  EXPECT_EQ(bodyDowns_, 1);
}

TEST_F(PopupMenuTest, KeyboardMovesOverChoosableRowsAndChooses) {
  OpenAt({200, 150});
  TMenuPopup* surface = menu_->Surface();
  struct Step {
    int key;
    TMenuItem* highlighted;
  };
  // The first Down, with nothing highlighted, goes to the first item. The next skips the separator
  // and the disabled item, and both Down and Up wrap round at the ends.
  const Step steps[] = {
      {platform::kKeyDown, about_}, {platform::kKeyDown, exit_},  {platform::kKeyDown, about_},
      {platform::kKeyUp, exit_},    {platform::kKeyHome, about_}, {platform::kKeyEnd, exit_},
  };
  for (const Step& step : steps) {
    PressKey(step.key);
    EXPECT_EQ(surface->Highlighted(), step.highlighted) << "key " << step.key;
  }
  // From the last item, Up passes over the disabled one and the separator to the first, which
  // Return then runs.
  PressKey(platform::kKeyUp);
  PressKey(platform::kKeyReturn);
  ASSERT_EQ(ran_.size(), 1u);
  EXPECT_EQ(ran_[0], about_);
  EXPECT_FALSE(openWhileRunning_);
  EXPECT_FALSE(menu_->IsOpen());

  // The menu opens again after a choice. Escape closes it without running the highlighted item, so
  // the count stays at 1.
  OpenAt({200, 150});
  PressKey(platform::kKeyDown);
  PressKey(platform::kKeyEscape);
  EXPECT_FALSE(menu_->IsOpen());
  EXPECT_EQ(ran_.size(), 1u);
  // Keys go to the form's controls again once the menu has closed.
  EXPECT_EQ(Application->ModalPopup(), nullptr);
}

TEST_F(PopupMenuTest, StaysOnTheScreenNearItsEdges) {
  // Opened from code, with no click. Near the bottom right the menu unfolds to the left and
  // upwards, so its far corner sits on the given point.
  menu_->Popup(1020, 760);
  ASSERT_TRUE(menu_->IsOpen());
  const TRect s = menu_->Surface()->ScreenRect();
  EXPECT_EQ(s.right, 1020);
  EXPECT_EQ(s.bottom, 760);
  menu_->CloseMenu();
  // On the left only the column is corrected, from -50 to 0; the row of 10 is kept.
  menu_->Popup(-50, 10);
  EXPECT_EQ(menu_->Surface()->ScreenRect().left, 0);
  EXPECT_EQ(menu_->Surface()->ScreenRect().top, 10);
  // An empty menu does not open.
  for (TMenuItem* item : {about_, line_, disabled_, exit_}) item->SetVisible(false);
  EXPECT_FALSE(menu_->IsOpen());  // a change of its items closes an open menu
  // The menu still has its four items, but hidden ones do not count as rows.
  menu_->Popup(100, 100);
  EXPECT_FALSE(menu_->IsOpen());
}

// The handler deletes the form that owns the menu and the item, so the code that called it must
// not use any of them once it returns.
TEST_F(PopupMenuTest, AHandlerMayDestroyTheMenuWithItsForm) {
  OpenAt({200, 150});
  const TPoint exitPoint = RowPoint(exit_);
  exit_->OnClick = [this](TObject*) {
    delete form_;
    form_ = nullptr;
  };
  ClickScreen(exitPoint);
  EXPECT_EQ(form_, nullptr);
  EXPECT_EQ(Application->ModalPopup(), nullptr);
}

// The window's fade-in processes messages inside its creation handler; the menu must open and
// choose from within such a nested loop, while the user acts.
TEST_F(PopupMenuTest, WorksInsideANestedMessageLoop) {
  // This first opening only serves to find out where the row lies. Opening again at the same point
  // puts the row in the same place, so aboutPoint stays valid after the menu is closed.
  OpenAt({200, 150});
  const TPoint aboutPoint = RowPoint(about_);
  menu_->CloseMenu();
  // What the user does while the handler is still running: open the menu, move to the row, choose
  // it. One action is handled before the next is sent.
  const std::vector<std::function<void()>> user = {
      [&] {
        desktop_->Click({200, 150}, MouseButton::Right);
      },
      [&] { desktop_->MouseMove(aboutPoint); },
      [&] { desktop_->Click(aboutPoint, MouseButton::Left); },
  };
  bool looping = false;
  std::size_t ranInside = 0;
  bool openInside = false;
  body_->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
    // The right click in the list also reaches the body and so enters this handler again; only a
    // left press starts the loop, and looping keeps it from starting twice.
    if (button != TMouseButton::mbLeft || looping) return;
    looping = true;
    for (const auto& act : user) {
      act();
      Pump();
      // Remembers that the menu was open after at least one action, since the last one closes it
      // again.
      openInside = openInside || menu_->IsOpen();
    }
    // Counted before the handler returns, which proves that the item ran inside the nested loop
    // and was not left for the outer one.
    ranInside = ran_.size();
  };
  ClickAt(body_, 60, 60);
  EXPECT_TRUE(looping);
  EXPECT_TRUE(openInside);
  ASSERT_EQ(ranInside, 1u);
  EXPECT_EQ(ran_[0], about_);
  EXPECT_FALSE(menu_->IsOpen());
}

// --- A form with all of them ----------------------------------------------------------------------

TEST_F(SimpleControls, ScreenshotOfTheSimpleControls) {
  // The form is shrunk to the size of the body, so the rounded shape fills it to the edges.
  form_->SetBounds(100, 80, 297, 225);
  auto* body = Add<TShape>(form_, 0, 0, 297, 225);
  body->SetShape(TShapeType::stRoundRect);
  body->Pen()->SetColor(clSilver);
  // The labels start without a size and take it from their captions.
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
  // A real click rather than SetChecked, so the picture also shows the box as it looks once
  // clicked.
  ClickAt(box, 5, 8);
  EXPECT_TRUE(box->Checked());
  // Checks that a label inside a group box fits its text just as one placed directly on the form
  // does.
  EXPECT_EQ(caption->Width(), TextWidthIn(caption->FontRef(), caption->Caption()));
  Screenshot("simple_controls");
}

}  // namespace
