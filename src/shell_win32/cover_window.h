// The frameless window the capture modes show the desktop picture in, over
// the whole virtual screen (every monitor), in place of the framed window.
#pragma once

#include "platform/windows/win32.h"

#include <string>

namespace glasslate {

// A top-level window of `windowClass` at `bounds` (smaller than a monitor:
// the caller moves it over the desktop next), neither popup nor child,
// with no caption or frame, above other windows and off the taskbar; shown
// without being activated. `param` reaches WM_NCCREATE as the create
// parameter. Null when the system cannot make it.
//
// Under Wine such a window is one the X window manager never handles (a
// popup covering a monitor, or a window with a caption, would be): a
// managed window covering a monitor is made full screen, which a window
// manager without _NET_WM_FULLSCREEN_MONITORS (openbox) confines to one
// monitor. It stays so while nothing moves it once it is active.
HWND CreateCoverWindow(const wchar_t* windowClass, const std::wstring& caption, const RECT& bounds, void* param);

}  // namespace glasslate
