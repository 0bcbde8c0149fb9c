// Runs part of a test in a forked child, for what a process cannot undo or
// should not do to the test runner itself: a lowered file-size limit
// standing for a full disk, a dropped user for a folder it cannot write.
// The child's result comes back as text; a child that does not end by
// itself with its result fails the test.
#pragma once

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace glasslate::testing {

// The unprivileged user a test as root drops to.
constexpr uid_t kNobody = 65534;

inline std::string InChild(const std::function<std::string()>& body) {
  int result[2];
  if (::pipe(result) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return {};
  }
  if (child == 0) {
    ::close(result[0]);
    const std::string text = body();
    const bool sent = ::write(result[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(result[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(result[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "the child ended with status " << status;
  return text;
}

// Sets the file-size limit (the soft one, so the child can raise it again):
// writes past `bytes` fail as they do on a full disk.
inline bool LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// In a child: gives `tree` to the user nobody and becomes that user when
// running as root, whom no folder mode stops; as anyone else the modes the
// test sets bind already. Call before changing modes.
inline bool BecomeUserBoundByModes(const std::filesystem::path& tree) {
  if (::geteuid() != 0) return true;
  if (::chown(tree.c_str(), kNobody, kNobody) != 0 || ::chmod(tree.c_str(), 0755) != 0) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace glasslate::testing
