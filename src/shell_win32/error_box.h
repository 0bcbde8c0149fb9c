// The application's standard error display: a modal box with the error's
// text under the window's caption.
#pragma once

#include <string>

#include "platform/windows/win32.h"

namespace glasslate {

// `owner` may be null (an error before or after the window lives).
void ShowErrorBox(HWND owner, const std::string& message);

}  // namespace glasslate
