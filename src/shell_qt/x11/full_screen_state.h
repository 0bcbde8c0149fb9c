// Covering the desktop through the window manager's full-screen state
// (_NET_WM_STATE_FULLSCREEN, asked for and left through the toolkit),
// across every monitor (_NET_WM_FULLSCREEN_MONITORS).
//
// Mutter (and gnome-shell on it) is why: it takes a frameless window asked
// to be exactly one monitor's size for an old program's way of going full
// screen and puts the state on by itself, then holds the window to the
// monitor until the client asks for the state to go; and once it has taken
// a managed window's frame off, the frame it puts back is shown with the
// window's old size and place, stretched over it, whatever the window does
// next. Its own full-screen state, frame left on, has neither fault.
#pragma once

namespace glasslate {

class X11Session;

// Whether the running window manager is mutter or one built on it (its
// check window carries _MUTTER_VERSION).
bool WindowManagerIsMutter(X11Session& session);

// Asks the window manager to let `window`'s full-screen state span every
// monitor of the screen (RandR's monitors, in the order its Xinerama list
// gives them). Nothing is sent with a single monitor.
void RequestFullScreenOnAllMonitors(X11Session& session, unsigned long window);

}  // namespace glasslate
