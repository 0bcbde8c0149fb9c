#include "shell_qt/x11/expose_watch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QWidget>

namespace glasslate {

X11ExposeWatch::X11ExposeWatch(QWidget& widget, std::function<void(const QRect&, uint32_t)> exposed)
    : widget_(widget), exposed_(std::move(exposed)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ExposeWatch::~X11ExposeWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool X11ExposeWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
  const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
  // No native window yet: nothing of it can have been exposed.
  const WId window = widget_.internalWinId();
  if (window == 0 || expose->window != static_cast<xcb_window_t>(window)) return false;
  exposed_(QRect(expose->x, expose->y, expose->width, expose->height), event->full_sequence);
  return false;  // the toolkit handles it as ever
}

}  // namespace glasslate
