// <windows.h> for the Windows code of the core and the Win32 shell, with
// the macros that would rename the core's own names taken back: the
// canvas's TextOut and CreateFontIndirect, and the constants the core
// defines itself (charsets, font quality, registry value types, the arrow
// keys) with the same values. Include it before any core header, and call
// the wide or ANSI Win32 functions by their full names.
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

#undef TextOut
#undef CreateFontIndirect
#undef DEFAULT_CHARSET
#undef SHIFTJIS_CHARSET
#undef PROOF_QUALITY
#undef REG_NONE
#undef REG_SZ
#undef REG_EXPAND_SZ
#undef REG_BINARY
#undef REG_DWORD
#undef REG_MULTI_SZ
#undef VK_LEFT
#undef VK_UP
#undef VK_RIGHT
#undef VK_DOWN
