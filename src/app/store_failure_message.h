// The message shown when a store of the factor fails: the platform's own
// message first when the captions are Japanese, what happened in the
// captions' language and in English, then where and why.
#pragma once

#include <string>

#include "platform/registry.h"

namespace glasslate {

std::string StoreFailureMessage(const std::string& platformMessage, const StoreFailure& failure,
                                bool japaneseCaptions);

}  // namespace glasslate
