// The message loop's catch: an error escaping a handler is shown with the
// standard error display and the loop goes on with the state as the
// handler left it. Nothing unwinds into the toolkit's or the system's
// event dispatch, not even a failing error display.
#pragma once

#include <exception>
#include <string>

#include "platform/host.h"
#include "platform/number_text.h"

namespace glasslate {

constexpr char kUnknownErrorMessage[] = "An unexpected error occurred.";

template <typename Handler>
void RunHandler(Host& host, Handler&& handler) noexcept {
  try {
    try {
      handler();
    } catch (const std::exception& e) {
      host.ShowError(e.what());
    } catch (...) {
      host.ShowError(kUnknownErrorMessage);
    }
  } catch (...) {
    // The error display itself failed (no memory for the message box):
    // the loop goes on without it.
  }
}

}  // namespace glasslate
