// The stand-in portal (portal_stand_in) run on a private bus for one test.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace glasslate::portal_test {

class StandInPortal {
 public:
  // Starts the stand-in with `arguments` (its --mode and so on) and waits
  // (bounded) until it owns the portal's name. On failure Error() says why.
  StandInPortal(const QString& busAddress, const QStringList& arguments);
  ~StandInPortal();
  StandInPortal(const StandInPortal&) = delete;
  StandInPortal& operator=(const StandInPortal&) = delete;

  const QString& Error() const { return error_; }
  // Waits (bounded) for a line of the stand-in's that starts with `prefix`;
  // false when none came, or the stand-in ended first.
  bool WaitForLine(const QString& prefix, int timeoutMs);
  // What the stand-in wrote to its error output so far.
  QString Complaints();

 private:
  QProcess process_;
  QString error_;
};

}  // namespace glasslate::portal_test
