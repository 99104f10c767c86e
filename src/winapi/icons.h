// Icons by name: the program's own, embedded in it, and the system's stock pictures.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "winapi/windows_types.h"

namespace winapi {

// A resource number passed where a name is expected; names are pointers above 0xFFFF.
inline LPCSTR MAKEINTRESOURCEA(std::uint16_t id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// The system's pictures, loaded with no module.
inline const LPCSTR IDI_ERROR = MAKEINTRESOURCEA(0x7F01);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCEA(0x7F02);
inline const LPCSTR IDI_WARNING = MAKEINTRESOURCEA(0x7F03);
inline const LPCSTR IDI_INFORMATION = MAKEINTRESOURCEA(0x7F04);

// With `instance` HInstance: the program's embedded icon file "<name>.ico", the name in any case.
// With no instance: the system picture of an IDI_ number. Anything else, a name that does not
// exist included, gives 0. Loading the same icon again gives the same handle; handles last as
// long as the program.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// The picture behind a handle, for the functions that hand icons to the desktop; empty for 0
// and for numbers that no load handed out.
const platform::IconImage& IconImageOf(HICON icon);

}  // namespace winapi
