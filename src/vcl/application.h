// The application object: the message loop, the main form, timers and the hint machinery.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "vcl/bitmap.h"
#include "vcl/form.h"
#include "vcl/hint_window.h"

namespace vcl {

struct THintInfo {
  TControl* HintControl = nullptr;
  TClassInfo const* HintWindowClass = nullptr;
  TPoint HintPos;  // screen position proposed for the hint
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;  // the hint stays while the cursor is in here (control coordinates)
  TPoint CursorPos;  // control coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  AnsiString HintStr;
};

using TShowHintEvent = std::function<void(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// The class the application builds its hint window from. Components may replace it.
extern const TClassInfo* HintWindowClass;

class TApplication : public TComponent {
  VCL_CLASS_INFO
 public:
  // Becomes the global Application; the program (or a test) makes exactly one at a time.
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize();
  const AnsiString& Title() const { return title_; }
  void SetTitle(const AnsiString& title);
  TIcon& Icon() { return icon_; }

  // Creates a form owned by the application and stores it in `ref` before its OnCreate runs.
  // The first form created becomes the main form once its creation is complete.
  template <class T>
  void CreateForm(T*& ref) {
    // The reference is filled in before the constructor runs, so that handlers running during
    // the form's creation can already reach the form through it.
    ref = static_cast<T*>(::operator new(sizeof(T)));
    creatingForms_++;
    try {
      new (ref) T(this);
      ref->AfterConstruction();
    } catch (...) {
      creatingForms_--;
      ::operator delete(ref);
      ref = nullptr;
      throw;
    }
    creatingForms_--;
    if (!mainForm_) mainForm_ = ref;
  }
  TCustomForm* MainForm() const { return mainForm_; }
  // Whether a form is being created as the program's first form (no main form yet).
  bool CreatingMainForm() const { return !mainForm_ && creatingForms_ > 0; }

  // Runs the message loop until Terminate.
  void Run();
  // Handles every waiting event and due timer, paints, and returns.
  void ProcessMessages();
  // Waits for one event or timer, handles it.
  void HandleMessage();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // --- Timers ---------------------------------------------------------------------------------
  using TimerId = int;
  TimerId SetTimer(int milliseconds, std::function<void()> fn);
  void KillTimer(TimerId& id);  // sets id to 0

  // --- Windows --------------------------------------------------------------------------------
  void RegisterWindow(platform::WindowId id, TNativeWindow* window);
  void UnregisterWindow(platform::WindowId id);
  // The pop-up that takes the keyboard while it is open (a menu or a drop-down list).
  TNativeWindow* ModalPopup() const { return modalPopup_; }
  void SetModalPopup(TNativeWindow* popup) { modalPopup_ = popup; }

  // --- Hints ----------------------------------------------------------------------------------
  int HintPause() const { return hintPause_; }
  void SetHintPause(int ms) { hintPause_ = ms; }
  int HintShortPause() const { return hintShortPause_; }
  void SetHintShortPause(int ms) { hintShortPause_ = ms; }
  int HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(int ms) { hintHidePause_ = ms; }
  TColor HintColor() const { return hintColor_; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  TShowHintEvent OnShowHint;
  THintWindow* CurrentHintWindow() const { return hintWindow_; }
  // The mouse moved over `control` (nullptr: over nothing); called by forms.
  void HintMouseMessage(TControl* control, TPoint screen);
  void CancelHint();
  // A control is going away: forget it.
  void ControlRemoved(TControl* control);
  // A control was hidden: a hint due or shown for it, or for a control inside it, goes.
  void ControlHidden(TControl* control);

 private:
  void DispatchEvent(const platform::Event& event);
  void RunDueTimers();
  void FlushWindows();
  std::int64_t NextTimerDue() const;
  void ShowHintNow();

  AnsiString title_;
  TIcon icon_;
  TCustomForm* mainForm_ = nullptr;
  int creatingForms_ = 0;
  bool terminated_ = false;

  struct Timer {
    std::int64_t due;
    std::function<void()> fn;
  };
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;

  std::unordered_map<platform::WindowId, TNativeWindow*> windows_;
  TNativeWindow* modalPopup_ = nullptr;

  int hintPause_ = 500;
  int hintShortPause_ = 0;
  int hintHidePause_ = 2500;
  TColor hintColor_ = clInfoBk;
  bool showHint_ = true;
  THintWindow* hintWindow_ = nullptr;
  TControl* hintControl_ = nullptr;
  std::weak_ptr<bool> hintControlAlive_;
  TimerId hintTimer_ = 0;
  TimerId hideTimer_ = 0;
};

// The one application object (created by the program entry or a test).
extern TApplication* Application;

// Screen facts for the program.
class TScreen {
 public:
  int Width() const;
  int Height() const;
  TCustomForm* ActiveForm() const;
  void SetActiveForm(TCustomForm* form) { activeForm_ = form; }
  TPoint CursorPos() const;

 private:
  TCustomForm* activeForm_ = nullptr;
};
extern TScreen* Screen;

}  // namespace vcl
