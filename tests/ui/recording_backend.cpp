#include "recording_backend.h"

#include <utility>

namespace baudora::uitest {

RecordingBackend::RecordingBackend(std::unique_ptr<platform::headless::HeadlessBackend> inner)
    : inner_(std::move(inner)) {}

std::vector<int> RecordingBackend::OpacitiesOf(platform::WindowId window) const {
  std::vector<int> out;
  for (const WindowCall& call : opacityCalls_) {
    if (call.window == window) out.push_back(call.value);
  }
  return out;
}

int RecordingBackend::ShowCountOf(platform::WindowId window) const {
  int count = 0;
  for (const WindowCall& call : showHideCalls_) count += call.window == window && call.value == 1;
  return count;
}

void RecordingBackend::Show(platform::WindowId window, bool activate) {
  showHideCalls_.push_back({window, 1});
  inner_->Show(window, activate);
}

void RecordingBackend::Hide(platform::WindowId window) {
  showHideCalls_.push_back({window, 0});
  inner_->Hide(window);
}

void RecordingBackend::SetOpacity(platform::WindowId window, std::uint8_t alpha) {
  opacityCalls_.push_back({window, alpha});
  inner_->SetOpacity(window, alpha);
  if (onOpacity) onOpacity(window, alpha);
}

void RecordingBackend::Sleep(int milliseconds) {
  inner_->Sleep(milliseconds);
  ++sleeps_;
  if (onSleep) onSleep(sleeps_);
}

}  // namespace baudora::uitest
