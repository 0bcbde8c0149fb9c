/*
 * Writes a configuration into a temporary folder, starts dbus-daemon on it and learns the bus
 * address from the daemon's first line of output. The constructor does this in order and returns
 * at the first failure, leaving the address empty and the reason in error_. The socket lies in the
 * same folder, so the destructor waits for the daemon to end before the members, and the folder
 * with them, are destroyed.
 */
#include "private_bus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

namespace glasslate::portal_test {

namespace {

constexpr int kStartMs = 10000;

// A session bus with no service folders (nothing is started on demand) and
// a policy that lets the test's clients own and call anything.
QByteArray BusConfig(const QString& socketPath) {
  return QByteArrayLiteral(
             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig>\n"
             "  <type>session</type>\n"
             "  <listen>unix:path=") +
         socketPath.toUtf8() +
         QByteArrayLiteral(
             "</listen>\n"
             "  <policy context=\"default\">\n"
             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
             "    <allow eavesdrop=\"true\"/>\n"
             "    <allow own=\"*\"/>\n"
             "  </policy>\n"
             "</busconfig>\n");
}

}  // namespace

PrivateBus::PrivateBus() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (program.isEmpty()) {
    error_ = QStringLiteral("dbus-daemon is not installed (Debian package dbus)");
    return;
  }
  if (!folder_.isValid()) {
    error_ = QStringLiteral("cannot make a temporary folder: ") + folder_.errorString();
    return;
  }
  const QString configPath = folder_.filePath(QStringLiteral("bus.conf"));
  QFile config(configPath);
  if (!config.open(QIODevice::WriteOnly) || config.write(BusConfig(folder_.filePath(QStringLiteral("bus")))) < 0) {
    error_ = QStringLiteral("cannot write ") + configPath;
    return;
  }
  // Closing flushes the buffered text, which the daemon reads as soon as it starts.
  config.close();
  // The address is printed once the bus listens: reading it is the wait.
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  // Without forking, the daemon stays the process that daemon_ watches and can terminate. The
  // address goes to descriptor 1, apart from its errors.
  daemon_.start(program, {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                          QStringLiteral("--print-address=1")});
  QDeadlineTimer deadline(kStartMs);
  if (!daemon_.waitForStarted(kStartMs)) {
    error_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
    return;
  }
  // Waits for a whole line, since one read may bring part of it, and gives up early if the daemon
  // exits.
  while (!daemon_.canReadLine() && daemon_.state() == QProcess::Running && !deadline.hasExpired()) {
    daemon_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (address_.isEmpty()) {
    error_ = QStringLiteral("dbus-daemon did not print its address: ") +
             QString::fromUtf8(daemon_.readAllStandardError());
  }
}

PrivateBus::~PrivateBus() {
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(3000)) {
    daemon_.kill();
    daemon_.waitForFinished(3000);
  }
}

}  // namespace glasslate::portal_test
