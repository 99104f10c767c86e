#include "platform/win32/msaa/msaa_service.h"

#include <utility>

#include "platform/win32/msaa/msaa_context.h"
#include "platform/win32/msaa/msaa_object.h"
#include "platform/win32/msaa/msaa_roles.h"

namespace platform::win32::msaa {
namespace {

constexpr int kMaxDepth = 64;

template <class F>
bool Resolve(HMODULE module, const char* name, F& function) {
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function != nullptr;
}

}  // namespace

bool OleFunctions::Load() {
  if (tried_) return loaded_;
  tried_ = true;
  // From the system folder only; kept for the life of the process, as COM keeps what it started.
  HMODULE ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  HMODULE oleaut32 = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  HMODULE oleacc = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  loaded_ = ole32 && oleaut32 && oleacc && Resolve(ole32, "CoInitializeEx", coInitializeEx) &&
            Resolve(ole32, "CoUninitialize", coUninitialize) &&
            Resolve(oleaut32, "SysAllocStringLen", sysAllocStringLen) &&
            Resolve(oleacc, "LresultFromObject", lresultFromObject) &&
            Resolve(oleacc, "CreateStdAccessibleObject", createStdAccessibleObject);
  return loaded_;
}

MsaaService::MsaaService(std::function<HWND(WindowId)> handleOf)
    : handleOf_(std::move(handleOf)), context_(std::make_shared<MsaaContext>()) {}

MsaaService::~MsaaService() {
  // Objects that clients still hold answer that they are gone.
  context_->tree = nullptr;
  if (comStarted_) context_->ole.coUninitialize();
}

void MsaaService::SetTree(AccessibleTree* tree) { context_->tree = tree; }

bool MsaaService::Listening() const { return IsWinEventHookInstalled(EVENT_OBJECT_FOCUS) != FALSE; }

bool MsaaService::TakeActed() { return std::exchange(context_->acted, false); }

bool MsaaService::StartCom() {
  if (!comTried_) {
    comTried_ = true;
    if (context_->ole.Load()) {
      const HRESULT r = context_->ole.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      comStarted_ = SUCCEEDED(r);
      // Started by someone else in another mode, COM still marshals for us.
      comReady_ = comStarted_ || r == RPC_E_CHANGED_MODE;
    }
  }
  return comReady_;
}

AccessibleId MsaaService::WindowObject(WindowId window) const {
  if (!context_->tree || window == 0) return 0;
  const std::optional<AccessibleInfo> root = context_->Describe(context_->tree->Root());
  if (!root) return 0;
  for (AccessibleId id : root->children) {
    const std::optional<AccessibleInfo> info = context_->Describe(id);
    if (info && info->window == window) return id;
  }
  return 0;
}

bool MsaaService::OnGetObject(WindowId window, HWND handle, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The id comes as a 32-bit value, sign-extended or not.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return false;
  const AccessibleId top = WindowObject(window);
  if (!top || !StartCom()) return false;
  IAccessible* object = NewAccessible(context_, top, top, handle);
  result = context_->ole.lresultFromObject(__uuidof(IAccessible), wParam, object);
  object->Release();
  return true;
}

MsaaService::Place MsaaService::PlaceOf(AccessibleId id) const {
  std::optional<AccessibleInfo> info = context_->Describe(id);
  for (int depth = 0; info && depth < kMaxDepth; ++depth) {
    if (info->window) return {info->id, handleOf_(info->window)};
    info = context_->Describe(info->parent);
  }
  return {};
}

void MsaaService::Raise(DWORD event, AccessibleId id) const {
  const Place place = PlaceOf(id);
  if (place.window) NotifyWinEvent(event, place.window, OBJID_CLIENT, EventChildId(id, place.top));
}

void MsaaService::Notify(const AccessibleEvent& event) {
  using Kind = AccessibleEvent::Kind;
  const AccessibleId id = event.id;
  switch (event.kind) {
    case Kind::Focus:
      Raise(EVENT_OBJECT_FOCUS, id);
      break;
    case Kind::StateChanged:
      if (const DWORD winEvent = StateChangeEvent(event.state)) Raise(winEvent, id);
      break;
    case Kind::NameChanged:
      Raise(EVENT_OBJECT_NAMECHANGE, id);
      break;
    case Kind::DescriptionChanged:
      Raise(EVENT_OBJECT_DESCRIPTIONCHANGE, id);
      break;
    case Kind::ValueChanged:
      Raise(EVENT_OBJECT_VALUECHANGE, id);
      break;
    case Kind::TextInserted:
    case Kind::TextRemoved: {
      // A box's text is its value. A change comes as the old text removed, then the new one
      // inserted: one event for the two, or for a removal that leaves the box empty.
      const std::optional<AccessibleInfo> info = context_->Describe(id);
      if (!info) break;
      if (event.kind == Kind::TextRemoved && info->text && !info->text->utf8.empty()) break;
      Raise(EVENT_OBJECT_VALUECHANGE, id);
      // A box to be spoken without the focus (the result): UI Automation's live region.
      if (!info->live.empty()) Raise(EVENT_OBJECT_LIVEREGIONCHANGED, id);
      break;
    }
    case Kind::SelectionChanged:
      Raise(EVENT_OBJECT_TEXTSELECTIONCHANGED, id);
      break;
    case Kind::ChildAdded:
    case Kind::ChildRemoved:
      // The windows' own coming and going is told below, and by the system.
      if (context_->tree && id != context_->tree->Root()) Raise(EVENT_OBJECT_REORDER, id);
      break;
    case Kind::WindowShown: {
      const std::optional<AccessibleInfo> info = context_->Describe(id);
      if (!info || !info->window || info->role == AccessibleRole::Frame) break;
      const HWND window = handleOf_(info->window);
      if (!window) break;
      shown_[id] = {window, info->role};
      NotifyWinEvent(info->role == AccessibleRole::PopupMenu ? EVENT_SYSTEM_MENUPOPUPSTART : EVENT_OBJECT_SHOW, window,
                     OBJID_CLIENT, CHILDID_SELF);
      break;
    }
    case Kind::WindowHidden: {
      const auto it = shown_.find(id);
      if (it == shown_.end()) break;
      NotifyWinEvent(it->second.role == AccessibleRole::PopupMenu ? EVENT_SYSTEM_MENUPOPUPEND : EVENT_OBJECT_HIDE,
                     it->second.window, OBJID_CLIENT, CHILDID_SELF);
      shown_.erase(it);
      break;
    }
    case Kind::CaretMoved:
    case Kind::WindowActivated:
    case Kind::WindowDeactivated:
      // No system caret to move; the system tells of windows taking the keyboard itself.
      break;
  }
}

}  // namespace platform::win32::msaa
