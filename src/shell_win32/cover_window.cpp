#include "shell_win32/cover_window.h"

namespace glasslate {

HWND CreateCoverWindow(const wchar_t* windowClass, const std::wstring& caption, const RECT& bounds, void* param) {
  // Made as a popup, as an overlapped window is given a caption; then no
  // longer a popup, before it is shown or moved.
  HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass, caption.c_str(),
                               WS_POPUP | WS_CLIPCHILDREN, bounds.left, bounds.top, bounds.right - bounds.left,
                               bounds.bottom - bounds.top, nullptr, nullptr, GetModuleHandleW(nullptr), param);
  if (!cover) return nullptr;
  SetWindowLongPtrW(cover, GWL_STYLE, WS_CLIPCHILDREN);
  SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ShowWindow(cover, SW_SHOWNA);
  return cover;
}

}  // namespace glasslate
