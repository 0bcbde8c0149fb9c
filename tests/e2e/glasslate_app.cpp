/*
 * Builds a throwaway home under the system's temporary folder, seeds the settings file when a test
 * supplies one, and only then creates the process, whose environment points into that home.
 * ReadSettings resolves the same path the seeding wrote to.
 */
#include "glasslate_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

AppUnderTest::AppUnderTest(const AppOptions& options) : options_(options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "glasslate-e2e-XXXXXX").string();
  // mkdtemp fills in the X's in place, so afterwards `pattern` holds the real folder's path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary home folder");
  home_ = pattern;
  const std::filesystem::path config = home_ / ".config";
  const std::filesystem::path runtime = home_ / "runtime";
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  if (options_.settingsFile) {
    std::filesystem::create_directories(SettingsPath().parent_path());
    std::ofstream out(SettingsPath(), std::ios::binary);
    out << *options_.settingsFile;
    if (!out) throw std::runtime_error("cannot write " + SettingsPath().string());
  }
  ProcessOptions po;
  po.argv = {options_.program};
  po.env = {{"DISPLAY", options_.displayName},
            {"HOME", home_.string()},
            {"XDG_CONFIG_HOME", config.string()},
            {"XDG_RUNTIME_DIR", runtime.string()},
            {"QT_QPA_PLATFORM", "xcb"},
            // A known decimal point for the entry fields.
            {"LC_ALL", "C.UTF-8"},
            // Openbox needs no accessibility bus; keeps the log free of noise.
            {"NO_AT_BRIDGE", "1"}};
  // Assignment replaces a default of the same name: a test's LC_ALL wins over C.UTF-8.
  for (const auto& [name, value] : options_.env) po.env[name] = value;
  po.logPath = options_.logPath;
  process_ = std::make_unique<Process>(po);
}

AppUnderTest::~AppUnderTest() {
  // Members are destroyed only after this body, so without the reset the Process would outlast its
  // home folder.
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

std::filesystem::path AppUnderTest::SettingsPath() const {
  return home_ / ".config" / options_.settingsRelativePath;
}

std::optional<std::string> AppUnderTest::ReadSettings() const {
  std::ifstream in(SettingsPath(), std::ios::binary);
  // A file that exists but is empty gives an empty string instead.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
