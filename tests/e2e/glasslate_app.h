// The program under test, started on a test display with a private home
// folder, so its settings file is the test's alone.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "process.h"
#include "screen_image.h"

namespace e2e {

struct AppOptions {
  std::string program;      // path of the executable
  std::string displayName;  // ":N"
  std::string logPath;
  // Written to the settings file before the start, when given.
  std::optional<std::string> settingsFile;
  // The settings file below $XDG_CONFIG_HOME.
  std::string settingsRelativePath = "Nimbo/Glasslate.reg";
  std::string title = "Glasslate";
  // Set over the test's defaults (an empty value reads as unset).
  std::map<std::string, std::string> env;
};

class AppUnderTest {
 public:
  explicit AppUnderTest(const AppOptions& options);
  ~AppUnderTest();
  AppUnderTest(const AppUnderTest&) = delete;
  AppUnderTest& operator=(const AppUnderTest&) = delete;

  Process& Proc() { return *process_; }
  const std::filesystem::path& Home() const { return home_; }
  std::filesystem::path SettingsPath() const;
  // The settings file's text, or nothing when it does not exist.
  std::optional<std::string> ReadSettings() const;
  const std::string& Title() const { return options_.title; }

 private:
  AppOptions options_;
  std::filesystem::path home_;
  std::unique_ptr<Process> process_;
};

}  // namespace e2e
