#include "settings/linux/reg_file_registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "settings/linux/reg_file_format.h"
#include "settings/linux/settings_link.h"

namespace glasslate {

namespace {

// Another copy holds the lock only while it rewrites a small file; one that
// is stuck must not hang this one, which then goes on without the lock (the
// rename still keeps the file whole).
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(5);

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and tells whether the close succeeded (a delayed write error
  // can show only here).
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Like mkdir -p, new folders private to the user; errno tells why not.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// An exclusive lock on the folder holding the file, so that a load, change
// and save of one copy does not interleave with another's.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.Get() < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
    while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) return;
      std::this_thread::sleep_for(kLockRetry);
    }
    held_ = true;
  }

  bool Held() const { return held_; }

 private:
  FileDescriptor fd_;  // closing it releases the lock
  bool held_ = false;
};

// The temporary files of stores that never got to rename them (the copy
// was killed or the machine went down): ".name." and mkostemp's six
// characters.
void RemoveLeftTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + name + ".";
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found = entry->d_name;
    if (found.size() == prefix.size() + 6 && found.starts_with(prefix)) left.emplace_back(found);
  }
  ::closedir(dir);
  for (const std::string& file : left) ::unlink((folder + "/" + file).c_str());
}

std::string SystemReason() { return std::strerror(errno); }

std::string Unusable(const std::string& path, const std::string& what) {
  return "Settings file " + path + ": " + what +
         ".\nThe file is left as it is: Glasslate uses the default settings and stores nothing until the file is "
         "corrected or removed.";
}

}  // namespace

std::string DefaultRegistryFilePath() {
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
      const passwd* user = ::getpwuid(::getuid());
      home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] == '\0') return {};
    config = std::string(home) + "/.config";
  }
  return config + "/Nimbo/Glasslate.reg";
}

RegFileRegistry::RegFileRegistry(std::string path) : path_(std::move(path)) {}

bool RegFileRegistry::Fail(const std::string& file, std::string reason) {
  failure_ = {StoreFailure::Kind::File, file == path_ ? path_ : path_ + " \u2192 " + file, std::move(reason)};
  return false;
}

std::optional<RegistryTree> RegFileRegistry::Unreadable(const std::string& file, const std::string& what,
                                                         std::string reason) {
  problem_ = Unusable(path_, what);
  Fail(file, std::move(reason));
  return std::nullopt;
}

std::optional<RegistryTree> RegFileRegistry::Load() {
  problem_.clear();
  if (path_.empty()) {
    problem_ = "No settings file: neither XDG_CONFIG_HOME nor HOME names a folder.\nGlasslate uses the default "
               "settings and stores nothing.";
    Fail(path_, "neither XDG_CONFIG_HOME nor HOME names a folder");
    return std::nullopt;
  }
  const SettingsLinkTarget target = ResolveSettingsLink(path_);
  if (!target.refusal.empty()) return Unreadable(target.file, target.refusal, target.refusal);
  // Non-blocking, so that a pipe put in the file's place cannot hang the
  // program; it is refused below as not a regular file. The link chain is
  // followed above, under its rule: a link found now is one put there since.
  FileDescriptor fd(::open(target.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return RegistryTree();
    const std::string reason = SystemReason();
    return Unreadable(target.file, "cannot be read (" + reason + ")", reason);
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Unreadable(target.file, "is not a regular file", "not a regular file");
  // Read one byte past the limit, which also catches a file that grows.
  // The buffer starts at the file's size and grows only if the file does:
  // a limit-sized buffer would cost hundreds of page faults on every load.
  constexpr std::size_t kReadLimit = kMaxRegFileSize + 1;
  const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  std::string bytes(std::min(expected + 1, kReadLimit), '\0');
  std::size_t size = 0;
  while (size < kReadLimit) {
    if (size == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kReadLimit));
    const ssize_t n = ::read(fd.Get(), bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string reason = SystemReason();
      return Unreadable(target.file, "cannot be read (" + reason + ")", reason);
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  if (size > kMaxRegFileSize)
    return Unreadable(target.file, "is larger than 1 MiB, far more than a settings file holds",
                      "larger than 1 MiB, not a settings file");
  bytes.resize(size);
  RegFileParse parse = ParseRegFile(bytes);
  if (!parse.Ok()) {
    const std::string where = "line " + std::to_string(parse.problemLine) + ": " + parse.problem;
    return Unreadable(target.file, where, "not in the settings file's format, " + where);
  }
  return std::move(parse.tree);
}

bool RegFileRegistry::Save(const RegistryTree& tree, bool locked) {
  // Never write what the next load would refuse as too large.
  const std::string text = FormatRegFile(tree);
  if (text.size() > kMaxRegFileSize) return Fail(path_, "the file would be larger than 1 MiB");

  // Write through a symbolic link (a dotfile manager's, a managed
  // configuration folder) rather than replace the link itself; a dangling
  // link gets its file. Only the settings file's own folder is made: the
  // folder a link points into is the user's to make.
  const SettingsLinkTarget target = ResolveSettingsLink(path_);
  if (!target.refusal.empty()) return Fail(target.file, target.refusal);
  const std::string folder = ParentFolder(target.file);
  if (target.file == path_ && !MakeFolders(folder)) return Fail(target.file, SystemReason());
  // Only under the lock: without it another copy may be writing its own.
  if (locked) RemoveLeftTemporaries(folder, BaseName(target.file));

  // A file that exists keeps its mode (the user may share it); a new one is
  // private.
  mode_t mode = 0600;
  if (struct stat st {}; ::lstat(target.file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;

  std::string temporary = folder + "/." + BaseName(target.file) + ".XXXXXX";
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.Get() < 0) return Fail(target.file, SystemReason());
  const bool written = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), text) && ::fsync(fd.Get()) == 0 &&
                       fd.Close() && ::rename(temporary.c_str(), target.file.c_str()) == 0;
  if (!written) {
    const std::string reason = SystemReason();
    ::unlink(temporary.c_str());
    return Fail(target.file, reason);
  }
  // Make the rename itself durable; the file is whole either way.
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
  return true;
}

bool RegFileRegistry::Change(const std::function<std::optional<bool>(RegistryTree&)>& change) {
  const std::string folder = ParentFolder(path_);
  if (!path_.empty()) MakeFolders(folder);
  FolderLock lock(folder);
  std::optional<RegistryTree> tree = Load();
  if (!tree) return false;
  const std::optional<bool> changed = change(*tree);
  if (!changed) return Fail(path_, "the settings file holds no such key");
  return !*changed || Save(*tree, lock.Held());
}

bool RegFileRegistry::OpenKey(const std::string& keyPath, bool create) {
  if (!create) {
    const auto tree = Load();
    return tree && tree->KeyExists(keyPath);
  }
  if (!WritableKeyPath(keyPath)) return Fail(path_, "the settings file cannot hold this key name");
  return Change([&](RegistryTree& tree) -> std::optional<bool> {
    bool created = false;
    if (!tree.CreateKey(keyPath, &created)) return std::nullopt;
    return created;
  });
}

std::optional<RegValue> RegFileRegistry::ReadValue(const std::string& keyPath, const std::string& name) {
  const auto tree = Load();
  if (!tree) return std::nullopt;
  const RegValue* value = tree->FindValue(keyPath, name);
  if (!value) return std::nullopt;
  return *value;
}

bool RegFileRegistry::WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) {
  if (!WritableName(name)) return Fail(path_, "the settings file cannot hold this value name");
  // Written even when the value is unchanged, so that success means the
  // file could be written now.
  return Change([&](RegistryTree& tree) -> std::optional<bool> {
    if (!tree.SetValue(keyPath, name, value)) return std::nullopt;
    return true;
  });
}

bool RegFileRegistry::DeleteKeyTree(const std::string& keyPath) {
  return Change([&](RegistryTree& tree) -> std::optional<bool> {
    if (!tree.DeleteKey(keyPath)) return std::nullopt;
    return true;
  });
}

StoreFailure RegFileRegistry::LastFailure() const { return failure_; }

std::string RegFileRegistry::TakeNewProblem() {
  if (problem_.empty()) {
    reportedProblem_.clear();
    return {};
  }
  if (problem_ == reportedProblem_) return {};
  reportedProblem_ = problem_;
  return problem_;
}

}  // namespace glasslate
