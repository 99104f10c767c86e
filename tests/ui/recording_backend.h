// A headless backend behind a thin layer that remembers what the program asked of it over time:
// the opacity of every window step by step, shows and hides, and a hook that runs at each pause.
// The fade-in runs entirely inside the form's creation, so these records and the hook are the only
// way a test can watch it from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace baudora::uitest {

class RecordingBackend final : public platform::Backend {
 public:
  explicit RecordingBackend(std::unique_ptr<platform::headless::HeadlessBackend> inner);

  // The headless backend underneath: injected input, windows, pictures.
  platform::headless::HeadlessBackend& Headless() { return *inner_; }

  struct WindowCall {
    platform::WindowId window = 0;
    int value = 0;  // the opacity for SetOpacity; 1 for Show, 0 for Hide
  };
  const std::vector<WindowCall>& OpacityCalls() const { return opacityCalls_; }
  const std::vector<WindowCall>& ShowHideCalls() const { return showHideCalls_; }
  // The opacities set on one window, in order.
  std::vector<int> OpacitiesOf(platform::WindowId window) const;
  int ShowCountOf(platform::WindowId window) const;
  // Forgets the records so far, releasing their memory.
  void ClearRecords() {
    opacityCalls_ = std::vector<WindowCall>();
    showHideCalls_ = std::vector<WindowCall>();
  }

  // Runs after every Sleep with the number of that Sleep (1 for the first).
  std::function<void(int sleepNumber)> onSleep;
  // Runs after every SetOpacity.
  std::function<void(platform::WindowId window, std::uint8_t alpha)> onOpacity;

  // --- Backend: everything goes to the headless backend -------------------------------------
  platform::WindowId CreateWindow(platform::WindowKind kind) override { return inner_->CreateWindow(kind); }
  void DestroyWindow(platform::WindowId window) override { inner_->DestroyWindow(window); }
  void SetTitle(platform::WindowId window, const std::string& utf8) override { inner_->SetTitle(window, utf8); }
  void SetIcon(platform::WindowId window, const platform::IconImage& icon) override { inner_->SetIcon(window, icon); }
  void SetBounds(platform::WindowId window, const platform::Rect& screenRect) override {
    inner_->SetBounds(window, screenRect);
  }
  void Show(platform::WindowId window, bool activate) override;
  void Hide(platform::WindowId window) override;
  void SetOpacity(platform::WindowId window, std::uint8_t alpha) override;
  void SetShape(platform::WindowId window, const platform::ShapeMask* mask) override { inner_->SetShape(window, mask); }
  void Present(platform::WindowId window, const platform::PixelView& picture, const platform::Rect& dirty) override {
    inner_->Present(window, picture, dirty);
  }
  void SetCursor(platform::WindowId window, platform::CursorShape shape) override { inner_->SetCursor(window, shape); }
  void Activate(platform::WindowId window) override { inner_->Activate(window); }
  void GrabPointer(platform::WindowId window) override { inner_->GrabPointer(window); }
  void ReleasePointer() override { inner_->ReleasePointer(); }

  platform::Rect PrimaryScreen() override { return inner_->PrimaryScreen(); }
  int ScreenDpi() override { return inner_->ScreenDpi(); }
  std::string ProgramPath() override { return inner_->ProgramPath(); }
  platform::Point CursorPos() override { return inner_->CursorPos(); }
  bool CaptureScreen(const platform::Rect& area, const platform::MutablePixelView& target) override {
    return inner_->CaptureScreen(area, target);
  }

  std::int64_t NowMicroseconds() override { return inner_->NowMicroseconds(); }
  void Sleep(int milliseconds) override;
  bool WaitEvent(platform::Event& out, std::int64_t deadlineMicroseconds) override {
    return inner_->WaitEvent(out, deadlineMicroseconds);
  }

  platform::ClipboardService& Clipboard() override { return inner_->Clipboard(); }
  bool OpenUrl(const std::string& utf8) override { return inner_->OpenUrl(utf8); }
  void Beep() override { inner_->Beep(); }

  platform::TrayService& Tray() override { return inner_->Tray(); }

  platform::FontService& Fonts() override { return inner_->Fonts(); }

 private:
  std::unique_ptr<platform::headless::HeadlessBackend> inner_;
  std::vector<WindowCall> opacityCalls_;
  std::vector<WindowCall> showHideCalls_;
  int sleeps_ = 0;
};

}  // namespace baudora::uitest
