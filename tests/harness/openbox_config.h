// Openbox configurations for tests that need the window manager to leave
// some input to the windows.
#pragma once

#include <string>

namespace e2e {

// Openbox's own rc.xml without its Alt + wheel bindings (switching
// desktops), which take that input from every window. Throws when the
// file cannot be read.
std::string OpenboxConfigLeavingAltWheel();
// Openbox's own rc.xml without its press bindings on a window's inside
// (focus and raise): with them openbox holds each press with a grab until
// it lets it go on, and keys sent meanwhile overtake the click.
std::string OpenboxConfigLeavingClicks();

}  // namespace e2e
