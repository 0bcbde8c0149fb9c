#include "weston_session.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "wait.h"
#include "x_input.h"

namespace e2e {

namespace {

constexpr const char* kSocket = "glasslate-test";

}  // namespace

WestonSession::WestonSession(int width, int height, uint32_t background) : width_(width), height_(height) {
  if (FindOnPath("weston").empty())
    throw std::runtime_error("weston is not installed (Debian package weston); the Wayland tests need it");
  std::string pattern = (std::filesystem::temp_directory_path() / "glasslate-weston-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for weston");
  folder_ = pattern;
  std::filesystem::create_directories(folder_ / "runtime");
  chmod((folder_ / "runtime").c_str(), 0700);
  {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0xff%06x", background & 0xFFFFFFu);
    std::ofstream ini(folder_ / "weston.ini");
    // No panel, no screen locking and no on-screen keyboard (it pops up
    // over the output when an entry field takes the focus): the output
    // shows only the clients.
    ini << "[core]\nidle-time=0\n[shell]\nbackground-color=" << colour
        << "\npanel-position=none\nlocking=false\n[input-method]\npath=/bin/true\n";
  }

  XSessionOptions xo;
  // An output window as large as the screen stays blank: the screen is
  // made larger than the output.
  xo.width = width + 64;
  xo.height = height + 64;
  xo.windowManager = false;
  xo.logDir = folder_.string();
  x_ = std::make_unique<XSession>(xo);

  ProcessOptions po;
  po.argv = {"weston",
             "--backend=x11-backend.so",
             "--use-pixman",
             "--width=" + std::to_string(width),
             "--height=" + std::to_string(height),
             std::string("--socket=") + kSocket,
             "--config=" + (folder_ / "weston.ini").string()};
  po.env = {{"DISPLAY", x_->DisplayName()}, {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()}};
  po.logPath = (folder_ / "weston.log").string();
  weston_ = std::make_unique<Process>(po);
  // Ready once the socket is there and the output shows the background.
  const bool ready = WaitUntil(std::chrono::seconds(20), [&] {
    if (weston_->Poll()) return true;
    if (!std::filesystem::exists(folder_ / "runtime" / kSocket)) return false;
    const ScreenImage shot = Grab();
    return shot.At(width / 2, height / 2) == (background & 0xFFFFFFu);
  });
  if (weston_->Poll() || !ready)
    throw std::runtime_error("weston did not start with its output on screen (log: " + po.logPath + ")");
  // Weston takes the X pointer's moves relative to where it last entered
  // its window, and its own pointer starts at the output's corner: bring
  // the pointer in from outside, so that the two agree from the start.
  XInput pointer(x_->Dpy());
  pointer.MoveTo(width + 32, height + 32);
  pointer.MoveTo(width / 2, height / 2);
}

WestonSession::~WestonSession() {
  weston_.reset();
  x_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_ / "runtime", ignored);
}

std::map<std::string, std::string> WestonSession::ClientEnvironment() const {
  return {{"WAYLAND_DISPLAY", kSocket},
          {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
          {"DISPLAY", ""},
          {"QT_QPA_PLATFORM", ""}};
}

ScreenImage WestonSession::Grab() const { return GrabScreen(x_->Dpy(), Rect{0, 0, width_, height_}); }

}  // namespace e2e
