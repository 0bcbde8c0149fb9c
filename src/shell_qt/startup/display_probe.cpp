#include "shell_qt/startup/display_probe.h"

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace glasslate {

namespace {

// The value of a toolkit option (`-name VALUE` or `--name VALUE`); the
// last one given counts, as with the toolkit.
std::optional<QString> OptionValue(const QStringList& arguments, const QString& name) {
  std::optional<QString> value;
  for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
    if (arguments[i] == QLatin1Char('-') + name || arguments[i] == QLatin1String("--") + name) value = arguments[++i];
  return value;
}

std::string Quoted(const QByteArray& name) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on
  // "\"" + std::string&& inlined.
  std::string quoted(1, '"');
  quoted.append(name.constData(), static_cast<std::size_t>(name.size()));
  quoted.push_back('"');
  return quoted;
}

// An error text for the X display, or nothing when it connects. The
// connection is made the way the toolkit makes it (the same name syntax
// and authority file) and closed at once.
std::optional<std::string> ProbeX11(const std::optional<QString>& displayOption) {
  const QByteArray name = displayOption ? displayOption->toLocal8Bit() : qgetenv("DISPLAY");
  if (name.isEmpty()) return std::string("glasslate: cannot open display: DISPLAY is not set");
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error == 0) return std::nullopt;
  std::string message = "glasslate: cannot open display " + Quoted(name);
  if (error == XCB_CONN_CLOSED_PARSE_ERR) message += " (not a display name)";
  else if (error == XCB_CONN_CLOSED_INVALID_SCREEN) message += " (the server has no such screen)";
  return message;
}

// An error text for the Wayland display, or nothing when it connects.
std::optional<std::string> ProbeWayland() {
  // A socket handed over by descriptor can be connected only once: it is
  // the toolkit's.
  if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return std::nullopt;
  QByteArray name = qgetenv("WAYLAND_DISPLAY");
  if (name.isEmpty()) name = "wayland-0";  // the library's default, as the toolkit uses it
  errno = 0;
  if (wl_display* display = wl_display_connect(nullptr)) {
    wl_display_disconnect(display);
    return std::nullopt;
  }
  const int error = errno;
  std::string place;
  if (name.startsWith('/')) place = name.toStdString();
  else if (const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"); !runtime.isEmpty())
    place = runtime.toStdString() + "/" + name.toStdString();
  std::string reason = place.empty() ? std::string("XDG_RUNTIME_DIR is not set")
                                     : place + ": " + std::strerror(error != 0 ? error : ENOENT);
  return "glasslate: cannot connect to Wayland display " + Quoted(name) + " (" + reason + ")";
}

}  // namespace

std::optional<std::string> UnreachableDisplays(const QStringList& arguments) {
  const std::optional<QString> platformOption = OptionValue(arguments, QStringLiteral("platform"));
  const QString platforms =
      platformOption ? *platformOption : QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
  std::string problems;
  for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // "name:option=value,..." gives the platform options after the name.
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    std::optional<std::string> problem;
    if (name == QLatin1String("xcb")) problem = ProbeX11(OptionValue(arguments, QStringLiteral("display")));
    else if (name.startsWith(QLatin1String("wayland"))) problem = ProbeWayland();
    else return std::nullopt;
    if (!problem) return std::nullopt;
    if (!problems.empty()) problems += "\n";
    problems += *problem;
  }
  if (problems.empty()) return std::nullopt;  // no platform named: the toolkit's default
  return problems;
}

}  // namespace glasslate
