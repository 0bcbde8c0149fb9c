// A locale whose decimal separator is a comma (de_DE.UTF-8), compiled with
// localedef into a folder of the test's own and reached through LOCPATH,
// so the machine's locales stay as they are.
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

class CommaLocale {
 public:
  static constexpr const char* kName = "de_DE.UTF-8";

  // Throws std::runtime_error, saying what is missing (localedef, or the
  // locale sources of Debian's locales package), when the locale cannot be
  // made or does not read with a comma.
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // The folder to name in LOCPATH.
  std::string Path() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

// Sets the process's LC_NUMERIC to the comma locale for its lifetime and
// puts the former one back.
class CommaNumbersInThisProcess {
 public:
  explicit CommaNumbersInThisProcess(const CommaLocale& locale);
  ~CommaNumbersInThisProcess();
  CommaNumbersInThisProcess(const CommaNumbersInThisProcess&) = delete;
  CommaNumbersInThisProcess& operator=(const CommaNumbersInThisProcess&) = delete;

 private:
  std::string formerNumeric_;
  std::string formerLocPath_;
  bool hadLocPath_ = false;
};

}  // namespace e2e
