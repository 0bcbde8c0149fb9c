// Hears every report the X server or the window manager sends a widget's
// native window of its place or size (ConfigureNotify, real or sent),
// before the toolkit sees it. The toolkit raises no event for a report of
// the geometry it last asked for, so this is how a request is known to
// have been carried out.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace glasslate {

class X11ConfigureReports : public QAbstractNativeEventFilter {
 public:
  // Calls `reported` for each report to `widget`'s window, with the place
  // and size on the root it names where it names one (the window manager's
  // sent report; the server's own is relative to the frame). Installed on
  // the application for as long as it lives; hears nothing off X11.
  X11ConfigureReports(QWidget& widget, std::function<void(std::optional<QRect>)> reported);
  ~X11ConfigureReports() override;
  X11ConfigureReports(const X11ConfigureReports&) = delete;
  X11ConfigureReports& operator=(const X11ConfigureReports&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& widget_;
  std::function<void(std::optional<QRect>)> reported_;
};

}  // namespace glasslate
