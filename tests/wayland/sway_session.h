// A private sway (wlroots' headless backend, pixman renderer, no input
// devices) with its own runtime directory, for tests of the program's
// Wayland side; torn down with everything it started.
//
// sway refuses to run as root: under root (as in CI) it runs as the
// unprivileged user `nobody` through setpriv, in a runtime directory and
// home of that user; root, the tests, still reach both its Wayland socket
// and its IPC socket.
//
// Input for later tests, as found with sway 1.7 on the headless backend:
// - `swaymsg seat seat0 cursor set X Y` / `cursor press button1` answer
//   success but reach no client: without input devices the seat has no
//   pointer capability, so no client has a wl_pointer.
// - wtype (a virtual keyboard) types into the focused client; its keyboard
//   exists only while wtype runs.
// - wayvnc on 127.0.0.1 adds a virtual pointer and keyboard to the seat
//   as soon as it starts, with no VNC client connected; from then on the
//   swaymsg cursor commands above do reach clients (motion and buttons).
// Xwayland starts lazily at the first X client (DISPLAY as sway's `exec`
// sees it) and lets in only its own user: an X client run as root is
// refused unless it runs as the sway user too, or the session grants root
// (`xhost +si:localuser:root` run through swaymsg exec).
#pragma once

#include <QImage>
#include <QRect>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"

namespace wayland_e2e {

struct SwayOutput {
  std::string name;
  QRect rect;  // logical place and size in the layout
  double scale = 1;
  std::string transform;  // as swaymsg says it: "normal", "90", "flipped-270", ...
};

// A client's window as sway has it.
struct SwayView {
  QRect client;  // the client area in the layout
  bool fullscreen = false;
};

class SwaySession {
 public:
  // Throws std::runtime_error, naming what is missing or what sway said,
  // when sway (or setpriv under root) cannot be found or does not come up:
  // a missing desktop is a failure, never a skip.
  // `extraConfig`: lines added to sway's configuration.
  explicit SwaySession(int width = 800, int height = 600, const std::string& extraConfig = {});
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and SWAYSOCK for clients of this sway.
  const std::map<std::string, std::string>& ClientEnv() const { return clientEnv_; }
  // Puts ClientEnv() into this process's environment, for code under test
  // that connects on its own.
  void ExportClientEnv() const;
  // swaymsg's output; throws when it fails.
  std::string Swaymsg(const std::vector<std::string>& args) const;
  std::vector<SwayOutput> Outputs() const;
  // The window of the client with that Wayland app id, if sway has one.
  std::optional<SwayView> View(const std::string& appId) const;
  // A new headless output of that size at that place; its name.
  std::string AddOutput(int width, int height, int x, int y);

  // Turns or flips the output and sets its scale, once sway reports it done.
  void SetTransformAndScale(const std::string& output, const std::string& transform, int scale);

  // grim's picture of the whole layout, or of one output, as Format_RGB32;
  // throws when grim fails.
  QImage GrimShot(const std::string& output = {}) const;
  // grim's picture once two in a row are the same and hold all of
  // PatternColours(): the clients have finished drawing.
  QImage SettledGrimShot(const std::string& output = {}) const;

  // A foot terminal on that output showing PatternColours() as blocks of
  // different widths on its own background, returned once grim sees them
  // all on that output (the text cursor hidden: the screen then stays still).
  std::unique_ptr<e2e::Process> StartPatternClient(const std::string& output = "HEADLESS-1");
  static const std::vector<QRgb>& PatternColours();

  // Gives the seat a pointer and a keyboard (wayvnc on 127.0.0.1, which
  // adds virtual ones as it starts); Click needs it.
  void StartVirtualInput();
  // A click of `button` ("button1", "button3") at that place of the layout.
  void Click(int x, int y, const std::string& button = "button1") const;
  // The pointer to that place.
  void MovePointer(int x, int y) const;

  const std::string& Dir() const { return dir_; }

 private:
  struct Run {
    bool ok = false;     // exited with 0
    std::string output;  // stdout and stderr
  };
  Run RunTool(const std::vector<std::string>& argv) const;
  void WaitUntilReady();
  std::string LogTail() const;

  std::string dir_;
  std::string runtimeDir_;
  std::string log_;
  std::map<std::string, std::string> clientEnv_;
  std::unique_ptr<e2e::Process> sway_;
  std::unique_ptr<e2e::Process> virtualInput_;
  mutable int runs_ = 0;
};

}  // namespace wayland_e2e
