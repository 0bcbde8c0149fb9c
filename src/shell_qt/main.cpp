// The entry point: the application object, the one window, the message loop.
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/entry.h"
#include "app/layout.h"
#include "platform/number_text.h"
#include "shell_qt/startup/caption_font_check.h"
#include "shell_qt/startup/command_line.h"
#include "shell_qt/startup/display_probe.h"
#include "shell_qt/window/error_box.h"
#include "shell_qt/startup/font_config_warm_up.h"
#include "shell_qt/canvas/font_face.h"
#include "shell_qt/startup/heap_tuning.h"
#include "shell_qt/session/session.h"
#include "shell_qt/window/main_window.h"
#include "shell_qt/window/toolbar_style.h"
#include "shell_qt/session/session.h"
#include "shell_qt/desktop_capture/x11_desktop.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  {
    // --help, --version and a mistyped option answer without a display.
    QTextStream out(stdout), err(stderr);
    if (const std::optional<int> exitCode = glasslate::HandleCommandLine(arguments, out, err)) return *exitCode;
  }
  glasslate::KeepMidSizedBlocksInTheHeap();
  // One drawing pixel is one screen pixel. In a Wayland session the window
  // is a Wayland surface (its transparent pixels show through and its input
  // region passes clicks on, which no X11 window gets from the compositor),
  // or an X11 window through XWayland where the toolkit's Wayland platform
  // is not installed.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", glasslate::ToolkitPlatforms());
  // Mouse and wheel are all the program takes. The core protocol's pointer
  // events reach it sooner than XInput 2's, and without XInput 2's long
  // stalls now and then, which the live preview would show as lag.
  if (qEnvironmentVariableIsEmpty("QT_XCB_NO_XI2")) qputenv("QT_XCB_NO_XI2", "1");
  // The toolkit aborts when its platform finds no display; a user is told
  // which display could not be reached instead.
  if (const std::optional<std::string> unreachable = glasslate::UnreachableDisplays(arguments)) {
    std::fprintf(stderr, "%s\n", unreachable->c_str());
    return 1;
  }
  // The desktop entry's name, which a Wayland compositor is also given as
  // the window's application id (its icon and window rules go by it).
  QGuiApplication::setDesktopFileName(QStringLiteral(GLASSLATE_APP_ID));
  glasslate::FontConfigWarmUp fontConfig;
  QApplication app(argc, argv);
  fontConfig.Wait();
  // Looked at once: every piece is handed what it needs of it.
  const std::unique_ptr<glasslate::Session> session = glasslate::LookAtSession();

  const int32_t pixelsPerInch = glasslate::ReadScreenPixelsPerInch(*session);
  const glasslate::LogFont windowFont = glasslate::WindowFont(pixelsPerInch);
  QFont font(glasslate::InstalledFace(QString::fromStdString(windowFont.faceName)));
  font.setPixelSize(-windowFont.height);
  QApplication::setFont(font);
  // Without the captions' font a user sees empty boxes or cut captions:
  // said once on stderr, and once in the error display over the window
  // where the message itself can be drawn (with no font at all it would be
  // empty boxes too).
  std::optional<QString> missingFont = glasslate::MissingCaptionFont(QString::fromStdString(windowFont.faceName));
  if (missingFont) {
    std::fprintf(stderr, "glasslate: %s\n", missingFont->toLocal8Bit().constData());
    if (!glasslate::CanDraw(font, *missingFont)) missingFont.reset();
  }
  // The toolbar is laid out tight: entry fields and radio buttons get no
  // extra padding. The application owns the style.
  QApplication::setStyle(new glasslate::ToolbarStyle(pixelsPerInch));

  glasslate::SetDecimalSeparator(glasslate::DecimalSeparatorFrom(QLocale::system().decimalPoint().toStdString()));

  return glasslate::GuardedEntry(
      [&] {
        glasslate::MainWindow window(*session, pixelsPerInch);
        window.ShowFirstTime();
        if (missingFont)
          QTimer::singleShot(0, &window, [&window, &missingFont] { window.ShowError(missingFont->toStdString()); });
        QApplication::exec();
      },
      [](const std::string& message) { glasslate::ShowErrorBox(nullptr, message); });
}
