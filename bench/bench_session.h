// The session the benchmarks' windows run in, looked at once in main() as
// the program does.
#pragma once

#include "shell_qt/session/session.h"

namespace bench {

// Set by main() after the application object is made; lives until it ends.
void SetSession(const glasslate::Session& session);
const glasslate::Session& Session();

}  // namespace bench
