// The two kinds of text the program handles.
#pragma once

#include <string>

namespace vcl {

// Program texts: 8-bit strings in the Windows-1251 code page.
using AnsiString = std::string;
// Wide texts: UTF-16.
using WideString = std::u16string;

}  // namespace vcl
