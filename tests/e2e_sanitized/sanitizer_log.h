// The program built with AddressSanitizer and UndefinedBehaviorSanitizer:
// the options that make any report end it, and the reports in its log.
#pragma once

#include <string>

namespace e2e {

// Sets the sanitizer options in this process's environment, so every
// program started from now on inherits them: a report of any kind (memory
// error, undefined behaviour, a leak at exit) ends the program with SIGABRT,
// with the report on stderr. `leakSuppressions` is the leak checker's
// suppressions file.
void ExportSanitizerOptions(const std::string& leakSuppressions);

// The first sanitizer report in a log and the lines after it (at most 60);
// empty when the log holds none.
std::string SanitizerReport(const std::string& log);

}  // namespace e2e
