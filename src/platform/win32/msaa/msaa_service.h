// The Win32 backend's side of accessibility: the program's tree served to screen readers through
// Microsoft Active Accessibility (UI Automation clients such as Narrator reach it through the
// system's MSAA proxy).
//
// Each window of the program answers WM_GETOBJECT for its client area with the IAccessible of its
// object in the tree (msaa_object.h): a form with its controls, an open menu with its items, the
// drop-down list, the tool tip. COM and oleacc are loaded and started on the first such request.
// The program's events become win events (NotifyWinEvent) of the object's window, naming the
// object by a child id its client object resolves. Everything runs on the GUI thread: the calls of
// clients in other processes arrive as messages that WaitEvent dispatches.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/accessibility.h"
#include "platform/win32/windows_api.h"

namespace platform::win32::msaa {

struct MsaaContext;

class MsaaService final : public AccessibilityService {
 public:
  explicit MsaaService(std::function<HWND(WindowId)> handleOf);
  ~MsaaService() override;
  MsaaService(const MsaaService&) = delete;
  MsaaService& operator=(const MsaaService&) = delete;

  void SetTree(AccessibleTree* tree) override;
  // Whether a win event hook might hear: the system says so without false negatives.
  bool Listening() const override;
  void Notify(const AccessibleEvent& event) override;

  // WM_GETOBJECT of `window`: true, with the result to return, when the program has its object.
  bool OnGetObject(WindowId window, HWND handle, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Whether a client's request reached the program since the last call: it has to repaint.
  bool TakeActed();

 private:
  struct Place {
    AccessibleId top = 0;  // the window's own object
    HWND window = nullptr;
  };
  Place PlaceOf(AccessibleId id) const;
  AccessibleId WindowObject(WindowId window) const;
  bool StartCom();
  void Raise(DWORD event, AccessibleId id) const;

  std::function<HWND(WindowId)> handleOf_;
  std::shared_ptr<MsaaContext> context_;
  bool comTried_ = false;
  bool comStarted_ = false;  // to be ended with CoUninitialize
  bool comReady_ = false;
  // The menus, lists and tool tips announced as shown: once hidden, the tree may no longer know
  // them, but their end is still told.
  struct Shown {
    HWND window = nullptr;
    AccessibleRole role = AccessibleRole::Panel;
  };
  std::unordered_map<AccessibleId, Shown> shown_;
};

}  // namespace platform::win32::msaa
