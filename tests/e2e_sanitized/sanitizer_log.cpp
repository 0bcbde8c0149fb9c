/*
 * Works at both ends of a program's run: one function puts the checkers' settings into the
 * environment before the start, the other scans log text line by line; they share no state.
 */
#include "sanitizer_log.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace e2e {

void ExportSanitizerOptions(const std::string& leakSuppressions) {
  const std::string leaks = "suppressions=" + leakSuppressions + ":print_suppressions=0";
  // The final 1 makes setenv overwrite: values already in the environment are replaced, not
  // merged.
  if (setenv("ASAN_OPTIONS", "abort_on_error=1:halt_on_error=1:detect_leaks=1", 1) != 0 ||
      setenv("UBSAN_OPTIONS", "abort_on_error=1:halt_on_error=1:print_stacktrace=1", 1) != 0 ||
      setenv("LSAN_OPTIONS", leaks.c_str(), 1) != 0)
    throw std::runtime_error("cannot set the sanitizer options");
}

std::string SanitizerReport(const std::string& log) {
  // What each of the three checkers writes first.
  static const char* const kMarkers[] = {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                         "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: AddressSanitizer"};
  std::istringstream lines(log);
  std::string line, report;
  int kept = 0;
  while (std::getline(lines, line)) {
    // A non-empty report doubles as the flag that a marker was found; from then on lines are kept
    // unchecked, stack frames included.
    if (report.empty()) {
      bool marker = false;
      for (const char* m : kMarkers) marker = marker || line.find(m) != std::string::npos;
      if (!marker) continue;
    }
    report += line + "\n";
    if (++kept == 60) break;
  }
  return report;
}

}  // namespace e2e
