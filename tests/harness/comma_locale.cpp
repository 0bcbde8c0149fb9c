/*
 * Compiles de_DE.UTF-8 with localedef into a fresh temporary folder, checks that it loads and
 * reads with a comma, and can then switch the running process to it. The C library finds the
 * locale through LOCPATH, so both the check and the switch set that variable around the call that
 * loads the locale and later put back what was there. The folder goes away with its CommaLocale,
 * so the path it hands out is good only while that object lives.
 */
#include "comma_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "process.h"

namespace e2e {

namespace {

// Whether `name` under LOCPATH `path` has a comma for its decimal
// separator, asked without touching the process's own locale.
bool ReadsWithComma(const std::string& path, const char* name) {
  // Copied before setenv, which may leave the pointer from getenv stale. The pointer itself still
  // tells an unset LOCPATH from an empty one, so an unset variable ends up unset again.
  const char* former = std::getenv("LOCPATH");
  const std::string kept = former ? former : "";
  setenv("LOCPATH", path.c_str(), 1);
  // LOCPATH matters only while newlocale loads the data, so it can be put back before the result
  // is looked at.
  locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
  if (former) setenv("LOCPATH", kept.c_str(), 1);
  else unsetenv("LOCPATH");
  if (numeric == static_cast<locale_t>(nullptr)) return false;
  const bool comma = std::strcmp(nl_langinfo_l(RADIXCHAR, numeric), ",") == 0;
  freelocale(numeric);
  return comma;
}

std::string TextOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

CommaLocale::CommaLocale() {
  // mkdtemp overwrites the six X's in place, so afterwards the pattern holds the real folder's
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "glasslate-locale-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the comma locale");
  folder_ = pattern;
  if (FindOnPath("localedef").empty())
    throw std::runtime_error("localedef is not on PATH (Debian's libc-bin); the comma locale cannot be made");
  if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
    throw std::runtime_error("/usr/share/i18n/locales/de_DE is missing: install Debian's locales package");
  const std::filesystem::path log = folder_ / "localedef.log";
  ProcessOptions options;
  options.argv = {"localedef", "-i", "de_DE", "-f", "UTF-8", (folder_ / kName).string()};
  options.logPath = log.string();
  Process localedef(options);
  const std::optional<ExitStatus> status = localedef.WaitFor(std::chrono::seconds(60));
  // localedef answers 1 for warnings about the sources, with the locale
  // written all the same; whether it reads is checked below.
  if (!status || !status->exited || status->code > 1)
    throw std::runtime_error("localedef could not make " + std::string(kName) + ":\n" + TextOf(log));
  if (!ReadsWithComma(Path(), kName))
    throw std::runtime_error(std::string(kName) + " made in " + Path() + " does not read with a comma:\n" +
                             TextOf(log));
}

CommaLocale::~CommaLocale() {
  // The overload taking an error code reports failure through it, so a folder that cannot be
  // removed does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

CommaNumbersInThisProcess::CommaNumbersInThisProcess(const CommaLocale& locale) {
  // A null locale only asks for the current name. It is copied because a later setlocale may
  // overwrite the returned string.
  formerNumeric_ = std::setlocale(LC_NUMERIC, nullptr);
  const char* locPath = std::getenv("LOCPATH");
  hadLocPath_ = locPath != nullptr;
  if (locPath) formerLocPath_ = locPath;
  // Must come before setlocale, which looks in LOCPATH at the moment it is called.
  setenv("LOCPATH", locale.Path().c_str(), 1);
  if (!std::setlocale(LC_NUMERIC, CommaLocale::kName))
    throw std::runtime_error(std::string("cannot switch to ") + CommaLocale::kName);
}

CommaNumbersInThisProcess::~CommaNumbersInThisProcess() {
  std::setlocale(LC_NUMERIC, formerNumeric_.c_str());
  if (hadLocPath_) setenv("LOCPATH", formerLocPath_.c_str(), 1);
  else unsetenv("LOCPATH");
}

}  // namespace e2e
