#include "vcl/forms/application.h"

#include <algorithm>

#include "vcl/core/resources.h"

namespace vcl {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;
const TClassInfo* HintWindowClass = &THintWindow::StaticClass();

namespace {
TScreen gScreen;
// Pixels between the cursor's hot spot and the place proposed for a hint below it.
constexpr int kCursorHeightMargin = 20;
}  // namespace

const TClassInfo& TApplication::StaticClass() {
  static const TClassInfo info("TApplication", &TComponent::StaticClass());
  return info;
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  Application = this;
  // A component of an earlier application (an earlier test in the same process) may have
  // replaced it.
  HintWindowClass = &THintWindow::StaticClass();
  gScreen = TScreen();
  Screen = &gScreen;
  platform::Current().Accessibility().SetTree(&accessibleTree_);
}

TApplication::~TApplication() {
  platform::Current().Accessibility().SetTree(nullptr);
  CancelHint();
  // Forms and the hint window are owned components; they go with us. Drop the globals after.
  DestroyOwned();
  if (Application == this) Application = nullptr;
  Screen = nullptr;
}

void TApplication::Initialize() {
  std::span<const std::uint8_t> icon = FindResource("mainicon.ico");
  if (!icon.empty()) icon_.LoadFromBytes(icon);
}

void TApplication::SetTitle(const AnsiString& title) { title_ = title; }

void TApplication::Run() {
  // Once the forms of the start are drawn, their fonts are open; another font is rare from here on.
  FlushWindows();
  platform::Current().Fonts().ReleaseLookup();
  while (!terminated_) HandleMessage();
}

void TApplication::ProcessMessages() {
  auto& backend = platform::Current();
  platform::Event event;
  while (backend.WaitEvent(event, 0)) DispatchEvent(event);
  RunDueTimers();
  FlushWindows();
}

void TApplication::HandleMessage() {
  FlushWindows();
  platform::Event event;
  if (platform::Current().WaitEvent(event, NextTimerDue())) DispatchEvent(event);
  RunDueTimers();
}

void TApplication::DispatchEvent(const platform::Event& event) {
  auto it = windows_.find(event.window);
  if (it == windows_.end()) return;
  it->second->HandleEvent(event);
}

void TApplication::FlushWindows() {
  // By id: painting one window may destroy another.
  std::vector<platform::WindowId> ids;
  ids.reserve(windows_.size());
  for (auto& [id, window] : windows_) ids.push_back(id);
  for (platform::WindowId id : ids) {
    auto it = windows_.find(id);
    if (it != windows_.end()) it->second->Flush();
  }
}

TApplication::TimerId TApplication::SetTimer(int milliseconds, std::function<void()> fn) {
  TimerId id = nextTimer_++;
  timers_[id] = {platform::Current().NowMicroseconds() + std::int64_t{milliseconds} * 1000, std::move(fn)};
  return id;
}

void TApplication::KillTimer(TimerId& id) {
  if (id) timers_.erase(id);
  id = 0;
}

std::int64_t TApplication::NextTimerDue() const {
  std::int64_t due = -1;
  for (const auto& [id, timer] : timers_) {
    if (due < 0 || timer.due < due) due = timer.due;
  }
  return due;
}

void TApplication::RunDueTimers() {
  std::int64_t now = platform::Current().NowMicroseconds();
  std::vector<std::pair<std::int64_t, TimerId>> due;
  for (const auto& [id, timer] : timers_) {
    if (timer.due <= now) due.emplace_back(timer.due, id);
  }
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // killed by an earlier timer
    std::function<void()> fn = std::move(it->second.fn);
    timers_.erase(it);
    fn();
  }
}

void TApplication::RegisterWindow(platform::WindowId id, TNativeWindow* window) { windows_[id] = window; }

void TApplication::UnregisterWindow(platform::WindowId id) {
  windows_.erase(id);
  // A later window may be given the same id.
  if (modalPopup_ == id) modalPopup_ = 0;
}

TNativeWindow* TApplication::WindowOf(platform::WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<TNativeWindow*> TApplication::Windows() const {
  std::vector<std::pair<platform::WindowId, TNativeWindow*>> byId(windows_.begin(), windows_.end());
  std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TNativeWindow*> out;
  out.reserve(byId.size());
  for (const auto& entry : byId) out.push_back(entry.second);
  return out;
}

TNativeWindow* TApplication::ModalPopup() const {
  if (modalPopup_ == 0) return nullptr;
  auto it = windows_.find(modalPopup_);
  return it == windows_.end() ? nullptr : it->second;
}

// --- Hints -----------------------------------------------------------------------------------------

void TApplication::SetShowHint(bool v) {
  showHint_ = v;
  if (!v) CancelHint();
}

namespace {
AnsiString ShortHint(const AnsiString& hint) {
  auto bar = hint.find('|');
  return bar == AnsiString::npos ? hint : hint.substr(0, bar);
}
}  // namespace

void TApplication::HintMouseMessage(TControl* control, TPoint) {
  if (!showHint_) return;
  TControl* hintControl = control && control->EffectiveShowHint() ? control : nullptr;
  if (hintControl && hintControl == hintControl_) return;
  bool wasShowing = hintWindow_ && hintWindow_->IsShown();
  KillTimer(hintTimer_);
  KillTimer(hideTimer_);
  if (hintWindow_) hintWindow_->ReleaseHandle();
  hintControl_ = hintControl;
  if (!hintControl || hintControl->Hint().empty()) return;
  hintTimer_ = SetTimer(wasShowing ? hintShortPause_ : hintPause_, [this] {
    hintTimer_ = 0;
    ShowHintNow();
  });
}

void TApplication::ShowHintNow() {
  if (!hintControl_) return;
  TPoint cursor = platform::Current().CursorPos();
  THintInfo info;
  info.HintWindowClass = HintWindowClass;
  info.HintPos = {cursor.x, cursor.y + kCursorHeightMargin};
  info.HintMaxWidth = platform::Current().MonitorAt(cursor).Width();
  info.HintColor = hintColor_;
  info.HideTimeout = hintHidePause_;
  AnsiString hintStr = ShortHint(hintControl_->Hint());
  bool canShow = true;
  if (OnShowHint) OnShowHint(hintStr, canShow, info);
  if (!canShow || hintStr.empty() || !info.HintWindowClass || !info.HintWindowClass->Create()) return;
  if (!hintWindow_ || &hintWindow_->ClassInfo() != info.HintWindowClass) {
    delete hintWindow_.Get();
    TComponent* created = info.HintWindowClass->Create()(this);
    hintWindow_ = dynamic_cast<THintWindow*>(created);
    if (!hintWindow_) {
      delete created;
      return;
    }
  }
  hintWindow_->SetColor(info.HintColor);
  TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, hintStr);
  r = r.Offset(info.HintPos.x, info.HintPos.y);
  hintWindow_->ActivateHint(r, hintStr);
  if (info.HideTimeout > 0) {
    hideTimer_ = SetTimer(info.HideTimeout, [this] {
      hideTimer_ = 0;
      if (hintWindow_) hintWindow_->ReleaseHandle();
    });
  }
}

void TApplication::CancelHint() {
  KillTimer(hintTimer_);
  KillTimer(hideTimer_);
  if (hintWindow_) hintWindow_->ReleaseHandle();
  hintControl_ = nullptr;
}

void TApplication::ControlHidden(TControl* control) {
  for (TControl* c = hintControl_; c; c = c->Parent()) {
    if (c == control) {
      CancelHint();
      return;
    }
  }
}

// --- Screen --------------------------------------------------------------------------------------

int TScreen::Width() const { return platform::Current().PrimaryScreen().Width(); }

int TScreen::Height() const { return platform::Current().PrimaryScreen().Height(); }

TRect TScreen::MonitorBoundsAt(TPoint point) const { return platform::Current().MonitorAt(point); }

TPoint TScreen::CursorPos() const { return platform::Current().CursorPos(); }

}  // namespace vcl
