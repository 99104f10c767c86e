// A windowed program gets no console: when started from one with options, it borrows that console
// for its answers. And it has no locale variables: its language is the user's display language.
#include <cstdio>

#include "platform/backend.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Whether the handle leads anywhere: a windowed program started from a console has none, while
// one whose output the caller redirected has a file or a pipe.
bool Connected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ConnectStartingTerminal() {
  const bool out = Connected(STD_OUTPUT_HANDLE);
  const bool err = Connected(STD_ERROR_HANDLE);
  if (out && err) return;
  // Fails when the parent has no console (started from Explorer): then there is nowhere to write.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout) == nullptr) return;
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

std::string InterfaceLanguage() {
  char name[16] = {};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, name, sizeof name) > 0) return name;
  return {};
}

}  // namespace platform
