// The message loop's catch: an error escaping a handler is shown with the
// standard error display and the loop goes on with the state as the
// handler left it.
#pragma once

#include <exception>
#include <string>

#include "platform/host.h"
#include "platform/number_text.h"

namespace glasslate {

template <typename Handler>
void RunHandler(Host& host, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    host.ShowError(e.what());
  }
}

}  // namespace glasslate
