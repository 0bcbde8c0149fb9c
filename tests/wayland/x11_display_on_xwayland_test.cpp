// Read through X11 in a Wayland session, the desktop is not there to be
// read: XWayland refuses a read of its root, or gives black. The display
// device must say so, with a reason, rather than hand black over as the
// desktop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <memory>
#include <string>

#include "process.h"
#include "shell_qt/desktop_capture/x11_desktop.h"
#include "sway_session.h"

namespace {

// A rootless XWayland of the test's own on sway (sway's own admits only
// sway's user); its display name, once it takes connections.
std::string StartXWayland(const wayland_e2e::SwaySession &sway, std::unique_ptr<e2e::Process> &server) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  e2e::ProcessOptions options;
  options.argv = {"Xwayland", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp"};
  options.env = sway.ClientEnv();
  options.inheritFd = fds[1];
  options.logPath = sway.Dir() + "/xwayland.log";
  server = std::make_unique<e2e::Process>(options);
  close(fds[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((number.empty() || number.back() != '\n') && std::chrono::steady_clock::now() < deadline && !server->Poll()) {
    pollfd p{fds[0], POLLIN, 0};
    char buf[32];
    if (::poll(&p, 1, 200) > 0) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
  }
  close(fds[0]);
  if (number.empty() || number.back() != '\n') throw std::runtime_error("Xwayland did not start (see its log)");
  number.pop_back();
  return ":" + number;
}

TEST(X11DisplayOnXWaylandTest, AReadOfTheRootFailsWithAReasonNotBlack) {
  wayland_e2e::SwaySession sway(640, 480);
  std::unique_ptr<e2e::Process> server;
  const std::string display = StartXWayland(sway, server);
  setenv("DISPLAY", display.c_str(), 1);
  const std::unique_ptr<glasslate::X11DisplayDevice> device = glasslate::X11DisplayDevice::Open();
  ASSERT_TRUE(device) << "cannot open " << display;
  EXPECT_EQ(device->ReadError(), "");
  QImage target(64, 48, QImage::Format_RGB32);
  target.fill(qRgb(1, 2, 3));
  EXPECT_FALSE(device->GrabInto(QRect(0, 0, 64, 48), target, QPoint(0, 0)));
  EXPECT_NE(device->ReadError().find("Wayland"), std::string::npos) << device->ReadError();
  unsetenv("DISPLAY");
}

}  // namespace
