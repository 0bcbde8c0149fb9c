#include "shell_qt/x11/configure_reports.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QWidget>

namespace glasslate {

X11ConfigureReports::X11ConfigureReports(QWidget& widget, std::function<void(std::optional<QRect>)> reported)
    : widget_(widget), reported_(std::move(reported)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ConfigureReports::~X11ConfigureReports() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool X11ConfigureReports::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) return false;
  const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
  const WId window = widget_.internalWinId();
  // The copy delivered to the window itself only: a parent that hears its
  // children's changes gets one of its own.
  if (window == 0 || configure->window != static_cast<xcb_window_t>(window) || configure->event != configure->window)
    return false;
  const bool sent = (event->response_type & 0x80) != 0;
  reported_(sent ? std::optional<QRect>(QRect(configure->x, configure->y, configure->width, configure->height))
                 : std::nullopt);
  return false;  // the toolkit handles it as ever
}

}  // namespace glasslate
