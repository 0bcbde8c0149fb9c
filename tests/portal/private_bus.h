// A D-Bus message bus of the test's own (dbus-daemon in a temporary
// folder), so that no test reaches the desktop's real portal and each one
// starts with an empty bus. It activates no services: a name nobody owns
// stays unknown.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace glasslate::portal_test {

class PrivateBus {
 public:
  // Starts the bus and waits (bounded) until it listens. On failure
  // Address() is empty and Error() says why.
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const QString& Address() const { return address_; }
  const QString& Error() const { return error_; }

 private:
  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
  QString error_;
};

}  // namespace glasslate::portal_test
