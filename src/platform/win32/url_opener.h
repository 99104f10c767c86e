// Addresses opened with the desktop's handler through the shell (ShellExecuteW), never through a
// command line. Only web and file addresses are taken: the shell would run a program named by any
// other string.
#pragma once

#include <string>

namespace platform::win32 {

// Whether the address is one OpenUrl passes on: http://, https:// or file:// (any case), with
// no control characters.
bool IsOpenableUrl(const std::string& utf8);

// False when refused, or when the shell finds no handler.
bool OpenUrl(const std::string& utf8);

}  // namespace platform::win32
