#include "wayland_app.h"

#include <filesystem>

namespace e2e {

ProcessOptions WaylandAppOptions(const std::map<std::string, std::string>& clientEnvironment,
                                 const std::string& folder) {
  const std::string home = folder + "/app-home";
  std::filesystem::create_directories(home + "/.config");
  ProcessOptions app;
  app.argv = {GLASSLATE_APP};
  app.env = clientEnvironment;
  app.env["HOME"] = home;
  app.env["XDG_CONFIG_HOME"] = home + "/.config";
  // A known decimal point for the entry fields.
  app.env["LC_ALL"] = "C.UTF-8";
  app.env["NO_AT_BRIDGE"] = "1";
  // The program picks the Wayland platform itself, and sees no X server.
  app.env["DISPLAY"] = "";
  app.env["QT_QPA_PLATFORM"] = "";
  app.logPath = folder + "/glasslate.log";
  return app;
}

}  // namespace e2e
