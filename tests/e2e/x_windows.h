// Finding top-level windows and reading where they are.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "screen_image.h"

namespace e2e {

// _NET_WM_NAME (UTF-8) or else WM_NAME; empty when the window has neither.
std::string WindowTitle(Display* display, Window window);
// Every viewable window in the tree whose title is `title` (client windows
// under openbox's frames included).
std::vector<Window> FindViewableWindowsByTitle(Display* display, const std::string& title);
// Polls until exactly one viewable window has the title.
std::optional<Window> WaitForWindow(Display* display, const std::string& title, std::chrono::milliseconds timeout);
// The window's inside (client area) in root coordinates.
std::optional<Rect> ClientRect(Display* display, Window window);
// _NET_FRAME_EXTENTS (left, right, top, bottom) set by the window manager.
std::optional<std::vector<long>> FrameExtents(Display* display, Window window);
// True when the window is viewable (mapped, and its ancestors too).
bool WindowIsViewable(Display* display, Window window);
// A window property of 32-bit items (CARDINAL, ATOM, WINDOW).
std::vector<long> LongProperty(Display* display, Window window, const char* name);
// Asks the window manager to activate (focus and raise) a client window.
void RequestActivate(Display* display, Window window);

}  // namespace e2e
