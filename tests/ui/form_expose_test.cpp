// A part of the window that the window system lost (an Expose) is shown again from the picture
// the form keeps: the controls are not painted again for it, and a part that is dirty anyway is
// painted once and shown with it.
#include <gtest/gtest.h>

#include "plain_form_fixture.h"
#include "vcl/forms/control.h"

namespace uitest {
namespace {

class CountingControl : public vcl::TGraphicControl {
 public:
  using vcl::TGraphicControl::TGraphicControl;
  void Paint(vcl::TCanvas& canvas) override {
    ++paints;
    canvas.Brush().Color = vcl::clRed;
    canvas.FillRect(ClientRect());
  }
  int paints = 0;
};

class FormExposeTest : public PlainFormFixture {
 protected:
  const platform::headless::HeadlessWindow& Shown() { return *desktop_->Window(form_->WindowId()); }

  void Expose(const platform::Rect& area) {
    platform::Event event;
    event.type = platform::Event::Type::Expose;
    event.window = form_->WindowId();
    event.area = area;
    desktop_->Post(event);
    Pump();
  }
};

TEST_F(FormExposeTest, LostPartsAreShownAgainWithoutPainting) {
  auto* control = Make<CountingControl>(10, 10, 50, 30);
  Pump();
  const int paints = control->paints;
  ASSERT_GT(paints, 0);
  const int presents = Shown().presentCount;

  Expose({0, 0, 100, 60});
  EXPECT_EQ(control->paints, paints);
  EXPECT_EQ(Shown().presentCount, presents + 1);
  EXPECT_EQ(Shown().lastDirty, (platform::Rect{0, 0, 100, 60}));
  EXPECT_EQ(desktop_->PixelAt(form_->WindowId(), {20, 20})->r, 255);

  // Beyond the window only the window's part counts; wholly beyond it, nothing is presented.
  Expose({200, 100, 400, 300});
  EXPECT_EQ(Shown().lastDirty, (platform::Rect{200, 100, form_->ClientWidth(), form_->ClientHeight()}));
  const int before = Shown().presentCount;
  Expose({1000, 1000, 1100, 1100});
  EXPECT_EQ(Shown().presentCount, before);
}

TEST_F(FormExposeTest, ADirtyPartIsPaintedOnceAndShownWithTheLostOne) {
  auto* control = Make<CountingControl>(10, 10, 50, 30);
  Pump();
  const int paints = control->paints;

  control->Invalidate();
  platform::Event event;
  event.type = platform::Event::Type::Expose;
  event.window = form_->WindowId();
  event.area = {100, 80, 120, 100};
  desktop_->Post(event);
  Pump();
  EXPECT_EQ(control->paints, paints + 1);
  EXPECT_EQ(Shown().lastDirty, (platform::Rect{10, 10, 120, 100}));
}

}  // namespace
}  // namespace uitest
