// The entry point: the application, the one window, the message loop.
#include "platform/windows/win32.h"

#include <commctrl.h>

#include "app/entry.h"
#include "platform/number_text.h"
#include "platform/windows/wide_text.h"
#include "shell_win32/error_box.h"
#include "shell_win32/main_window.h"

namespace {

// The decimal separator of the user's regional settings, as at start.
char UserDecimalSeparator() {
  wchar_t buffer[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) <= 0) return '.';
  return glasslate::DecimalSeparatorFrom(glasslate::WideToUtf8(buffer));
}

// The screen's vertical logical resolution, read once.
int32_t ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : glasslate::kDesignPixelsPerInch;
}

void ShowException(const std::string& message) { glasslate::ShowErrorBox(nullptr, message); }

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // One drawing pixel is one screen pixel: no scaling behind our back. The
  // manifest declares the same (system DPI aware); this holds without it.
  SetProcessDPIAware();
  // The manifest asks for common controls 6; their buttons and entry fields
  // are registered by comctl32, which this loads and initialises.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  glasslate::SetDecimalSeparator(UserDecimalSeparator());
  const int32_t pixelsPerInch = ScreenPixelsPerInch();
  return glasslate::GuardedEntry(
      [&] {
        glasslate::MainWindow window(pixelsPerInch);
        window.ShowFirstTime();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
          if (window.PreTranslate(msg)) continue;
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      },
      ShowException);
}
