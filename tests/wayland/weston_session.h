// Weston with its X11 backend, nested in a private Xvfb: a Wayland desktop
// whose output is an X window, so the tests read its pixels and give it
// real pointer and keyboard input through XTest.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "process.h"
#include "screen_image.h"
#include "x_session.h"

namespace e2e {

class WestonSession {
 public:
  // Starts Xvfb and weston on it with an output of `width` x `height` over
  // the screen's top-left corner, its background `background` (0xRRGGBB).
  // Throws std::runtime_error, naming what is missing, when weston cannot
  // be found or started.
  WestonSession(int width, int height, uint32_t background);
  ~WestonSession();
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // The environment of a Wayland client of this compositor; it sees no X
  // server.
  std::map<std::string, std::string> ClientEnvironment() const;
  XSession& X() { return *x_; }
  // The output's pixels (root coordinates: the output lies at 0, 0).
  ScreenImage Grab() const;
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<XSession> x_;
  std::unique_ptr<Process> weston_;
  int width_, height_;
};

}  // namespace e2e
