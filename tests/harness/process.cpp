/*
 * Forks and execs a program in a process group of its own and keeps track of it until it has been
 * reaped. The constructor returns once exec has succeeded and throws otherwise. From then on pid_
 * and status_ carry the state: Poll reaps the child and stores how it ended, WaitFor repeats Poll
 * against a deadline, and Stop signals the group, waits through WaitFor and sets pid_ to -1. After
 * that Poll hands back the stored status and another Stop, such as the destructor's, does nothing.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

// Exit code 3 becomes {true, 3}; death by SIGKILL becomes {false, 9}.
ExitStatus Decode(int status) {
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
  return {false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

}  // namespace

Process::Process(const ProcessOptions& options) {
  if (options.argv.empty()) throw std::runtime_error("no program given");
  // Everything the child needs is prepared before fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<char*> argv;
  for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::map<std::string, std::string> merged;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Applied after the inherited entries, so a name present in both takes the caller's value and
  // appears once.
  for (const auto& [key, value] : options.env) merged[key] = value;
  std::vector<std::string> envStrings;
  for (const auto& [key, value] : merged) envStrings.push_back(key + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only after envStrings is complete, because a push_back that reallocates
  // would leave them dangling.
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  int logFd = -1;
  if (!options.inheritOutput) {
    const std::string log = options.logPath.empty() ? "/dev/null" : options.logPath;
    // Close-on-exec covers this descriptor alone; the copies dup2 makes at 1 and 2 lack the flag
    // and survive into the program.
    logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0) throw std::runtime_error("cannot open log " + log + ": " + std::strerror(errno));
  }
  const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);

  // A pipe that closes on exec tells the parent whether exec succeeded.
  int execPipe[2];
  if (pipe2(execPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setpgid(0, 0);
    dup2(nullFd, 0);
    if (logFd >= 0) {
      dup2(logFd, 1);
      dup2(logFd, 2);
    }
    // The flag is cleared in the child's own descriptor table, so the parent's copy stays as it
    // was.
    if (options.inheritFd >= 0) {
      const int flags = fcntl(options.inheritFd, F_GETFD);
      fcntl(options.inheritFd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    // The program is looked up on the PATH of this process; a PATH in options.env reaches the
    // child but does not change which file is run.
    execvpe(argv[0], argv.data(), envp.data());
    const int err = errno;
    (void)!write(execPipe[1], &err, sizeof err);
    _exit(127);
  }
  // Both sides set the group, so a kill of the group cannot race the child.
  setpgid(pid_, pid_);
  // The parent's write end has to go before the read below, which would otherwise never see end of
  // file after a successful exec.
  close(execPipe[1]);
  if (logFd >= 0) close(logFd);
  if (nullFd >= 0) close(nullFd);
  int err = 0;
  const ssize_t n = read(execPipe[0], &err, sizeof err);
  close(execPipe[0]);
  // Zero bytes mean exec closed the pipe; a whole int is the child's errno. The child is reaped
  // here because the destructor does not run when a constructor throws.
  if (n == static_cast<ssize_t>(sizeof err)) {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(err));
  }
}

Process::~Process() { Stop(); }

std::optional<ExitStatus> Process::Poll() {
  // A reaped pid may be given to another process, so it is not waited for again once a status is
  // stored.
  if (status_ || pid_ < 0) return status_;
  int status = 0;
  const pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) status_ = Decode(status);
  return status_;
}

std::optional<ExitStatus> Process::WaitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Poll comes before the deadline test, so a zero timeout still checks once.
  while (!Poll()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

void Process::Stop(std::chrono::milliseconds grace) {
  if (pid_ < 0) return;
  // The group may hold grandchildren even after the leader has gone.
  kill(-pid_, SIGTERM);
  if (!WaitFor(grace)) {
    kill(-pid_, SIGKILL);
    WaitFor(std::chrono::milliseconds(5000));
  }
  // WaitFor watches the leader alone; this reaches group members that outlived it or ignored
  // SIGTERM.
  kill(-pid_, SIGKILL);
  pid_ = -1;
}

// atol skips the blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120. A zombie has no such
// line, hence -1.
long Process::ResidentKb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string paths = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // An empty entry stands for the current directory. With <=, a trailing colon counts as one: for
  // "/bin:" start becomes 5, equal to the size, and the last round tries ".".
  while (start <= paths.size()) {
    const size_t end = paths.find(':', start);
    const std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return dir.empty() ? "." : dir;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace e2e
