// A control that shows a picture: the close and help buttons of the title.
#pragma once

#include "vcl/forms/control.h"
#include "vcl/graphics/picture.h"

namespace vcl {

class TImage : public TGraphicControl {
  VCL_CLASS_INFO
 public:
  explicit TImage(TComponent* owner);

  TPicture* Picture() { return &picture_; }
  // A bitmap leaves out the colour of its bottom-left pixel; an icon always uses its mask.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  // Fits the control to its picture.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Center() const { return center_; }
  void SetCenter(bool on);
  // Scales the picture to the control.
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);

  void Paint(TCanvas& canvas) override;

  // A push button named by its hint when clicking it does something; a picture otherwise.
  void DescribeAccessible(platform::AccessibleInfo& info) const override;
  bool AccessibleIgnored() const override { return !OnClick; }
  bool DoAccessibleAction(int part, int action) override;
  // Besides the bounds, the picture is drawn larger by the whole factor of the new resolution
  // (every pixel a square block), which keeps its hard edges; at 1.25 or 1.5 it stays as drawn.
  void ChangeScale(int M, int D) override;
  int Zoom() const { return zoom_; }

 protected:
  void AdjustSize() override;

 private:
  void PictureChanged();

  TPicture picture_;
  bool transparent_ = false;
  bool autoSize_ = false;
  bool center_ = false;
  bool stretch_ = false;
  int zoom_ = 1;
};

}  // namespace vcl
