/*
 * Starts a dbus-daemon as a child process on a given Unix socket and returns from the constructor
 * only once that socket accepts a connection. Clients started afterwards can therefore connect at
 * once.
 */
#include "private_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "wait.h"

namespace e2e {

namespace {

bool Accepts(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies the terminating null too, which fits only because the constructor turns away longer
  // paths before this is called.
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

PrivateBus::PrivateBus(const std::string& socketPath, const std::string& logPath,
                       const std::map<std::string, std::string>& env)
    : address_("unix:path=" + socketPath) {
  // With >= a path as long as sun_path is refused as well, leaving a byte for the null.
  if (socketPath.size() >= sizeof(sockaddr_un{}.sun_path))
    throw std::runtime_error("bus socket path too long: " + socketPath);
  if (FindOnPath("dbus-daemon").empty())
    throw std::runtime_error("dbus-daemon is not installed (Debian package dbus); the desktop needs a bus");
  ProcessOptions po;
  po.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_};
  po.env = env;
  po.logPath = logPath;
  daemon_ = std::make_unique<Process>(po);
  // Polling the daemon inside the wait ends it early if the daemon exits, rather than after the
  // full 20 seconds; the check below then tells that case from success.
  const bool up = WaitUntil(std::chrono::seconds(20), [&] { return daemon_->Poll() || Accepts(socketPath); });
  if (daemon_->Poll() || !up)
    throw std::runtime_error("dbus-daemon did not listen on " + socketPath + " (see " + logPath + ")");
}

PrivateBus::~PrivateBus() = default;

}  // namespace e2e
