/*
 * Finds processes by scanning /proc for an exact entry in their environment, and kills what it
 * finds until a scan comes back empty. The kill function is built on the finder, so both agree on
 * what counts as running: the calling process and zombies do not.
 */
#include "process_sweep.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "wait.h"

namespace e2e {

namespace {

// The state letter after the command's closing parenthesis in /proc/PID/stat.
char StateOf(const std::string& pidDir) {
  // The command sits in parentheses and may itself contain blanks or ")", so the last one is
  // searched for: "42 (a) b) S 1" gives 'S'.
  std::ifstream stat(pidDir + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return '?';
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

}  // namespace

std::vector<FoundProcess> ProcessesWithEnvironmentEntry(const std::string& entry) {
  std::vector<FoundProcess> found;
  std::error_code ec;
  for (const auto& dir : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = dir.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(name.c_str()));
    // The caller may carry the entry too and must not end up killing itself.
    if (pid == getpid()) continue;
    std::ifstream environ(dir.path() / "environ", std::ios::binary);
    if (!environ) continue;  // gone, or another user's
    const std::string all((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    bool match = false;
    for (size_t start = 0; start < all.size() && !match;) {
      size_t end = all.find('\0', start);
      // Entries end in NUL and are compared whole, so "A=1" does not match "A=12".
      if (end == std::string::npos) end = all.size();
      match = all.compare(start, end - start, entry) == 0;
      start = end + 1;
    }
    if (!match || StateOf(dir.path().string()) == 'Z') continue;
    std::ifstream comm(dir.path() / "comm");
    FoundProcess p{pid, {}};
    std::getline(comm, p.command);
    found.push_back(p);
  }
  return found;
}

std::vector<FoundProcess> KillProcessesWithEnvironmentEntry(const std::string& entry,
                                                            std::chrono::milliseconds timeout) {
  const std::vector<FoundProcess> running = ProcessesWithEnvironmentEntry(entry);
  if (running.empty()) return running;
  // Each round scans afresh, which also catches children started between a scan and its kills. The
  // result remains the first scan, whatever is left at the timeout.
  WaitUntil(timeout, [&] {
    const std::vector<FoundProcess> left = ProcessesWithEnvironmentEntry(entry);
    for (const FoundProcess& p : left) kill(p.pid, SIGKILL);
    return left.empty();
  });
  return running;
}

}  // namespace e2e
