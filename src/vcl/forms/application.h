// The application object: the message loop, the main form, timers and the hint machinery.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "vcl/forms/accessible_tree.h"
#include "vcl/forms/form.h"
#include "vcl/forms/hint_window.h"
#include "vcl/graphics/bitmap.h"

namespace vcl {

// What OnShowHint may change about the hint about to be shown.
struct THintInfo {
  TClassInfo const* HintWindowClass = nullptr;
  TPoint HintPos;  // screen position proposed for the hint
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  int HideTimeout = 0;
};

using TShowHintEvent = std::function<void(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// The class the application builds its hint window from. Components may replace it; a new
// application starts with the library's own THintWindow.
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
    void* memory = ::operator new(sizeof(T));
    ref = static_cast<T*>(memory);
    T* form = nullptr;
    try {
      form = new (memory) T(this);
      form->AfterConstruction();
    } catch (...) {
      ref = nullptr;
      // A constructor that threw has already undone itself; a failed OnCreate leaves a whole
      // form, which must leave our components and windows before its memory goes.
      if (form) {
        form->~T();
      }
      ::operator delete(memory);
      throw;
    }
    if (!mainForm_) mainForm_ = form;
  }
  TCustomForm* MainForm() const { return mainForm_.Get(); }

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
  // The object that owns a window of the backend, or nullptr.
  TNativeWindow* WindowOf(platform::WindowId id) const;
  // Every window's object, in the order the windows were made.
  std::vector<TNativeWindow*> Windows() const;
  // The pop-up that takes the keyboard while it is open (a menu or a drop-down list).
  TNativeWindow* ModalPopup() const;
  void SetModalPopup(TNativeWindow* popup) { modalPopup_ = popup ? popup->WindowId() : 0; }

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
  THintWindow* CurrentHintWindow() const { return hintWindow_.Get(); }
  // The mouse moved over `control` (nullptr: over nothing); called by forms.
  void HintMouseMessage(TControl* control, TPoint screen);
  void CancelHint();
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
  // What screen readers walk; the backend asks it from the event loop.
  TAccessibleTree accessibleTree_;
  TTracked<TCustomForm> mainForm_;
  bool terminated_ = false;

  struct Timer {
    std::int64_t due;
    std::function<void()> fn;
  };
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;

  std::unordered_map<platform::WindowId, TNativeWindow*> windows_;
  // By window id: a pop-up that is destroyed leaves windows_, and this then finds nothing.
  platform::WindowId modalPopup_ = 0;

  int hintPause_ = 500;
  int hintShortPause_ = 0;
  int hintHidePause_ = 2500;
  TColor hintColor_ = clInfoBk;
  bool showHint_ = true;
  TTracked<THintWindow> hintWindow_;
  TTracked<TControl> hintControl_;
  TimerId hintTimer_ = 0;
  TimerId hideTimer_ = 0;
};

// The one application object (created by the program entry or a test).
extern TApplication* Application;

// Screen facts for the program.
class TScreen {
 public:
  // The primary monitor's size.
  int Width() const;
  int Height() const;
  // The monitor holding the point, else the nearest one, in screen pixels.
  TRect MonitorBoundsAt(TPoint point) const;
  TCustomForm* ActiveForm() const { return activeForm_.Get(); }
  void SetActiveForm(TCustomForm* form) { activeForm_ = form; }
  TPoint CursorPos() const;

 private:
  TTracked<TCustomForm> activeForm_;
};
extern TScreen* Screen;

}  // namespace vcl
