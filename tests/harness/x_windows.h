// Finding top-level windows and reading where they are.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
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
// How a search walks the window tree: Grabbed holds the server still, so no
// window can vanish under the walk; Live leaves it running, for a caller
// that times another program and must not stall it (that caller ignores the
// X errors a window destroyed mid-walk raises).
enum class TreeWalk { Grabbed, Live };
// Every viewable window in the tree that `match` accepts, in stacking order
// from the bottom (client windows under openbox's frames included).
std::vector<Window> FindViewableWindows(Display* display, const std::function<bool(Window)>& match,
                                        TreeWalk walk = TreeWalk::Grabbed);
// Every viewable window of that kind in the tree whose title is `title`.
std::vector<Window> FindViewableWindowsByTitle(Display* display, const std::string& title,
                                               WindowKind kind = WindowKind::Main,
                                               TreeWalk walk = TreeWalk::Grabbed);
// Polls until exactly one viewable window of that kind has the title.
std::optional<Window> WaitForWindow(Display* display, const std::string& title, std::chrono::milliseconds timeout,
                                    WindowKind kind = WindowKind::Main);
// The window's inside (client area) in root coordinates.
std::optional<Rect> ClientRect(Display* display, Window window);
// The same, only while the window is viewable.
std::optional<Rect> ViewableClientRect(Display* display, Window window);
// _NET_FRAME_EXTENTS (left, right, top, bottom) set by the window manager.
std::optional<std::vector<long>> FrameExtents(Display* display, Window window);
// True when the window is viewable (mapped, and its ancestors too).
bool WindowIsViewable(Display* display, Window window);
// A window property of 32-bit items (CARDINAL, ATOM, WINDOW).
std::vector<long> LongProperty(Display* display, Window window, const char* name);
// The window _NET_ACTIVE_WINDOW on the root names (its first item: xfwm4
// adds a second), or 0.
Window ActiveWindow(Display* display);
// Asks a client window to close, as its close box does (WM_DELETE_WINDOW).
void RequestClose(Display* display, Window window);
// Asks the window manager to activate (focus and raise) a client window.
void RequestActivate(Display* display, Window window);
// Asks the window manager to minimise `window` (WM_CHANGE_STATE to
// IconicState, sent to the root as ICCCM has a client ask).
void RequestIconify(Display* display, Window window);

}  // namespace e2e
