/*
 * Fetches the toolkit's connection and Xlib display through Qt's X11 interface; both are null
 * before the application object exists, and the display also when the connection is null.
 */
#include "shell_qt/x11/toolkit_connection.h"

#include <QGuiApplication>

namespace glasslate {

namespace {

QNativeInterface::QX11Application* Interface() {
  return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

}  // namespace

xcb_connection_t* ToolkitXcbConnection() {
  auto* x11 = Interface();
  return x11 ? x11->connection() : nullptr;
}

Display* ToolkitXDisplay() {
  auto* x11 = Interface();
  return x11 && x11->connection() ? x11->display() : nullptr;
}

}  // namespace glasslate
