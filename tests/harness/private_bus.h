// A D-Bus daemon of a test's own, listening on a socket in a folder of the
// test's: the session bus a desktop's window manager and its helpers
// (xfconfd, kglobalaccel) talk on, or a stand-in for the system bus.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "process.h"

namespace e2e {

class PrivateBus {
 public:
  // Starts `dbus-daemon --session` on `socketPath`, its services started
  // with `env`; throws std::runtime_error (naming the log) when the daemon
  // is missing or does not listen within its time.
  PrivateBus(const std::string& socketPath, const std::string& logPath,
             const std::map<std::string, std::string>& env);
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // "unix:path=...", for DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& Address() const { return address_; }
  Process& Proc() { return *daemon_; }

 private:
  std::string address_;
  std::unique_ptr<Process> daemon_;
};

}  // namespace e2e
