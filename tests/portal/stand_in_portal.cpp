#include "stand_in_portal.h"

#include <QDeadlineTimer>

namespace glasslate::portal_test {

namespace {
constexpr int kStartMs = 10000;
}

StandInPortal::StandInPortal(const QString& busAddress, const QStringList& arguments) {
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start(QStringLiteral(GLASSLATE_PORTAL_STAND_IN), QStringList{QStringLiteral("--address"), busAddress}
                                                                 + arguments);
  if (!process_.waitForStarted(kStartMs)) {
    error_ = QStringLiteral("the stand-in portal did not start: ") + process_.errorString();
    return;
  }
  if (!WaitForLine(QStringLiteral("ready"), kStartMs)) {
    error_ = QStringLiteral("the stand-in portal did not take the portal's name: ") + Complaints();
  }
}

StandInPortal::~StandInPortal() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

bool StandInPortal::WaitForLine(const QString& prefix, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    while (process_.canReadLine()) {
      // Lines that do not match are read and dropped, so wait for lines in the order they are
      // printed.
      if (QString::fromUtf8(process_.readLine()).startsWith(prefix)) return true;
    }
    // Checked after the buffered lines, so a line printed just before the process ended still
    // counts.
    if (process_.state() != QProcess::Running || deadline.hasExpired()) return false;
    process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  }
}

QString StandInPortal::Complaints() { return QString::fromUtf8(process_.readAllStandardError()); }

}  // namespace glasslate::portal_test
