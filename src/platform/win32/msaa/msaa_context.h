// What the MSAA service and the objects it hands to clients share. A client may hold an object
// for as long as it likes, past the control, the tree and the service: the objects keep only this
// and ids, and look everything up again on each call.
#pragma once

#include <optional>

#include "platform/accessibility.h"
#include "platform/win32/windows_api.h"
// windows_api.h first.
#include <oleacc.h>

namespace platform::win32::msaa {

// The COM and oleacc functions, from the system's DLLs on the first client's request: a start
// that no client asks about loads none of them.
struct OleFunctions {
  HRESULT(WINAPI* coInitializeEx)(void*, DWORD) = nullptr;
  void(WINAPI* coUninitialize)() = nullptr;
  LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
  HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
  BSTR(WINAPI* sysAllocStringLen)(const OLECHAR*, UINT) = nullptr;

  // False when a DLL or a function is missing; loads at most once.
  bool Load();

 private:
  bool tried_ = false;
  bool loaded_ = false;
};

struct MsaaContext {
  AccessibleTree* tree = nullptr;  // nullptr once the program's tree or the service is gone
  OleFunctions ole;
  // A client's request reached the program (a value set, an action): it has something to repaint.
  bool acted = false;

  std::optional<AccessibleInfo> Describe(AccessibleId id) const {
    if (!tree || id == 0) return std::nullopt;
    return tree->Describe(id);
  }
};

}  // namespace platform::win32::msaa
