/*
 * Converts the message and the window caption to wide text and blocks until the user closes the
 * box.
 */
#include "shell_win32/error_box.h"

#include "app/layout.h"
#include "platform/windows/wide_text.h"

namespace glasslate {

void ShowErrorBox(HWND owner, const std::string& message) {
  const std::wstring text = Utf8ToWide(message);
  const std::wstring caption = Utf8ToWide(kWindowLayout.caption);
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace glasslate
