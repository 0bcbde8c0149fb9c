// Openbox configurations for tests that need the window manager to leave
// some input to the windows.
#pragma once

#include <string>

namespace e2e {

// Openbox's own rc.xml without its Alt + wheel bindings (switching
// desktops), which take that input from every window. Throws when the
// file cannot be read.
std::string OpenboxConfigLeavingAltWheel();

}  // namespace e2e
