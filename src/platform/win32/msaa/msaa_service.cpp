#include "platform/win32/msaa/msaa_service.h"

#include <utility>

#include "platform/win32/msaa/msaa_context.h"
#include "platform/win32/msaa/msaa_object.h"

namespace platform::win32::msaa {
namespace {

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

}  // namespace platform::win32::msaa
