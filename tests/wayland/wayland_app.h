// The program as a native Wayland client of a test's compositor, with a
// home of its own and no X server.
#pragma once

#include <map>
#include <string>

#include "process.h"

namespace e2e {

// `clientEnvironment`: the compositor's (WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
// ...); `folder`: where the home is made and the log goes.
ProcessOptions WaylandAppOptions(const std::map<std::string, std::string>& clientEnvironment,
                                 const std::string& folder);

}  // namespace e2e
