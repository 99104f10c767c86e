// The Windows headers as the backend uses them. Every file of this folder includes them through
// here: the W functions only, no min/max macros, and no CreateWindow macro that would rename the
// Backend method of that name.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef UNICODE
#define UNICODE
#endif

#include <windows.h>
// windows.h first.
#include <shellapi.h>

#undef CreateWindow
