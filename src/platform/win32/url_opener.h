// Addresses opened with the desktop's handler through the shell (ShellExecuteW), never through a
// command line. Only web and file addresses are taken: the shell would run a program named by any
// other string.
#pragma once

#include <string>

namespace platform::win32 {

// Whether the address is one OpenUrl passes on: http://, https:// or file:// (any case), with
// no control characters.
bool IsOpenableUrl(const std::string& utf8);

// The local path a file:// address names, with Windows separators: percent escapes decoded
// (so that both file:///C:/dir/a%20b.html and file://C%3A%5Cdir%5Ca%20b.html give
// C:\dir\a b.html), a UNC host kept (\\host\share). Empty when it names no drive or host path, or
// when it decodes to a control character.
std::string LocalPathFromFileUrl(const std::string& utf8);

// False when refused, or when the shell finds no handler. A file address goes to the shell as its
// local path: not every handler reads file URLs, and none reads one with an escaped drive.
bool OpenUrl(const std::string& utf8);

}  // namespace platform::win32
