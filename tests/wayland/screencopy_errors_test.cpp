// Where the desktop cannot be read through screencopy the answer is a null
// picture and a reason, promptly: no Wayland session, a socket with nothing
// behind it, a compositor that never answers, one without screencopy.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "process.h"
#include "shell_qt/wayland/screencopy.h"

namespace {

namespace fs = std::filesystem;

// A directory of our own for the sockets, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/glasslate-wl-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A Unix socket that takes connections and never says a word.
class SilentSocket {
 public:
  explicit SilentSocket(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 4) != 0)
      throw std::runtime_error("cannot listen on " + path);
  }
  ~SilentSocket() { close(fd_); }

 private:
  int fd_ = -1;
};

// weston's headless compositor: a real compositor that has no screencopy.
class Weston {
 public:
  explicit Weston(const std::string& dir) : socket_(dir + "/weston") {
    if (e2e::FindOnPath("weston").empty()) throw std::runtime_error("weston is not installed (scripts/packages.sh)");
    e2e::ProcessOptions options;
    options.argv = {"weston", "--backend=headless-backend.so", "--socket=weston", "--idle-time=0", "--no-config"};
    options.env = {{"XDG_RUNTIME_DIR", dir}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}};
    options.logPath = dir + "/weston.log";
    process_ = std::make_unique<e2e::Process>(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(socket_)) {
      if (process_->Poll() || std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("weston did not come up; see " + options.logPath);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  const std::string& Socket() const { return socket_; }

 private:
  std::string socket_;
  std::unique_ptr<e2e::Process> process_;
};

struct ErrorCase {
  const char* what;
  // Sets the environment up; returns WAYLAND_DISPLAY, or nothing to unset it.
  std::function<std::optional<std::string>(const std::string& dir, std::shared_ptr<void>& keep)> prepare;
  // A word the reason must hold: the right cause is named.
  const char* reason;
  // Screencopy is not there at all (another way of reading may serve), as
  // opposed to failing.
  bool unavailable = false;
};

TEST(ScreencopyErrorsTest, NullPictureAndAReasonNeverAHang) {
  const ErrorCase cases[] = {
      {"no Wayland session", [](const std::string&, std::shared_ptr<void>&) { return std::nullopt; },
       "WAYLAND_DISPLAY"},
      {"a socket with nothing behind it",
       [](const std::string& dir, std::shared_ptr<void>&) { return std::optional(dir + "/nothing"); }, "connect"},
      {"a compositor that never answers",
       [](const std::string& dir, std::shared_ptr<void>& keep) {
         keep = std::make_shared<SilentSocket>(dir + "/silent");
         return std::optional(dir + "/silent");
       },
       "within"},
      {"a compositor without screencopy",
       [](const std::string& dir, std::shared_ptr<void>& keep) {
         auto weston = std::make_shared<Weston>(dir);
         keep = weston;
         return std::optional(weston->Socket());
       },
       "screencopy", true},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    chmod(dir.Path().c_str(), 0700);
    std::shared_ptr<void> keep;
    const std::optional<std::string> display = c.prepare(dir.Path(), keep);
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    if (display)
      setenv("WAYLAND_DISPLAY", display->c_str(), 1);
    else
      unsetenv("WAYLAND_DISPLAY");
    const glasslate::DesktopPicture desktop = glasslate::CaptureDesktopByScreencopy(1500);
    EXPECT_TRUE(desktop.image.isNull());
    EXPECT_TRUE(desktop.error.contains(QLatin1String(c.reason))) << desktop.error.toStdString();
    EXPECT_EQ(desktop.unavailable, c.unavailable);
  }
}

}  // namespace
