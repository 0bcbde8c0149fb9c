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
// Which windows a search takes: main windows, or dialogs (those with
// WM_TRANSIENT_FOR, such as message boxes).
enum class WindowKind { Main, Dialog };
// Every viewable window of that kind in the tree whose title is `title`
// (client windows under openbox's frames included).
std::vector<Window> FindViewableWindowsByTitle(Display* display, const std::string& title,
                                               WindowKind kind = WindowKind::Main);
// Polls until exactly one viewable window of that kind has the title.
std::optional<Window> WaitForWindow(Display* display, const std::string& title, std::chrono::milliseconds timeout,
                                    WindowKind kind = WindowKind::Main);
// The window's inside (client area) in root coordinates.
std::optional<Rect> ClientRect(Display* display, Window window);
// _NET_FRAME_EXTENTS (left, right, top, bottom) set by the window manager.
std::optional<std::vector<long>> FrameExtents(Display* display, Window window);
// True when the window is viewable (mapped, and its ancestors too).
bool WindowIsViewable(Display* display, Window window);
// A window property of 32-bit items (CARDINAL, ATOM, WINDOW).
std::vector<long> LongProperty(Display* display, Window window, const char* name);
// Asks a client window to close, as its close box does (WM_DELETE_WINDOW).
void RequestClose(Display* display, Window window);
// Asks the window manager to activate (focus and raise) a client window.
void RequestActivate(Display* display, Window window);

}  // namespace e2e
