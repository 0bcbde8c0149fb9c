// A child process in a process group of its own, so that it and everything
// it starts can be ended together and nothing outlives a test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ProcessOptions {
  std::vector<std::string> argv;
  // Added to (or replacing) the test's own environment.
  std::map<std::string, std::string> env;
  // stdout and stderr go here (appended); empty means /dev/null.
  std::string logPath;
  // True: the child writes to this process's stdout and stderr instead,
  // and logPath is not used.
  bool inheritOutput = false;
  // A descriptor the child keeps open (for example Xvfb's -displayfd).
  int inheritFd = -1;
};

// How a child ended.
struct ExitStatus {
  bool exited = false;  // false: killed by a signal
  int code = 0;         // exit code, or the signal number
};

class Process {
 public:
  // Throws std::runtime_error when the program cannot be started.
  explicit Process(const ProcessOptions& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  // Non-blocking: the status once the child has ended.
  std::optional<ExitStatus> Poll();
  // Polls until the child ends or the time is up.
  std::optional<ExitStatus> WaitFor(std::chrono::milliseconds timeout);
  // SIGTERM to the whole group, then SIGKILL if it lingers; reaps the child.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
  // The child's resident memory (VmRSS) in kB; -1 when it cannot be read.
  long ResidentKb() const;

 private:
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

// The directory of a program on PATH, or empty.
std::string FindOnPath(const std::string& program);

}  // namespace e2e
