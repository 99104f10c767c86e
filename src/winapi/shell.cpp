/*
 * Hands a document or address to the backend's URL opener as UTF-8 and translates the yes or no
 * into the shell's numeric result codes.
 */
#include "winapi/shell.h"

#include <cstring>

#include "platform/backend.h"
#include "runtime/codepage.h"

namespace winapi {

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, int) {
  constexpr HINSTANCE kNotFound = 2;
  constexpr HINSTANCE kNoAssociation = 31;
  constexpr HINSTANCE kAccepted = 42;
  if (!file || !*file) return kNotFound;
  if (operation && std::strcmp(operation, "open") != 0) return kNoAssociation;
  return platform::Current().OpenUrl(vcl::AnsiToUtf8(file)) ? kAccepted : kNotFound;
}

}  // namespace winapi
