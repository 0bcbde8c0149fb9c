// The entry point's guard: runs the application and shows an error that
// escapes it; the program's exit code is 0 either way.
#pragma once

#include <functional>
#include <string>

namespace glasslate {

// An error of the system's own exception class is shown with its text; any
// other is shown as an error with an empty message.
int GuardedEntry(const std::function<void()>& run,
                 const std::function<void(const std::string&)>& showException);

}  // namespace glasslate
