// An opt-in record of the screenshots a test decides on, so that two builds
// of the program can be compared pixel for pixel over a whole run
// (bench/pixels/compare_builds.sh). With GLASSLATE_E2E_SHOTS=DIR, each grab
// of a test that called shots::BeginTest is written to
// DIR/<test>[@<desktop>]-<NNN>.ppm. A grab made while a wait polls is held
// back and only the last round's grabs are written when the outermost wait
// ends: how many rounds a wait takes varies from run to run, what it ends on
// is what the test checked. Single-threaded, as the tests are.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e::shots {

// Writes one shot to the given path.
using Save = std::function<void(const std::string& path)>;

struct Log {
  std::string dir;   // empty: not recording
  std::string name;  // the test's, with the desktop when not the default
  int next = 1;
  int pollDepth = 0;
  std::vector<Save> held;  // the current round's grabs of the outermost wait
};

inline Log& TheLog() {
  static Log log;
  return log;
}

inline void BeginTest(const std::string& testName) {
  Log& log = TheLog();
  const char* dir = std::getenv("GLASSLATE_E2E_SHOTS");
  const char* desktop = std::getenv("GLASSLATE_E2E_DESKTOP");
  log.dir = dir ? dir : "";
  log.name = testName;
  if (desktop && *desktop && std::string(desktop) != "openbox") log.name += std::string("@") + desktop;
  log.next = 1;
  log.held.clear();
}

inline void EndTest() { TheLog().dir.clear(); }

inline bool Recording() { return !TheLog().dir.empty(); }

inline void Write(const Save& save) {
  Log& log = TheLog();
  char number[16];
  std::snprintf(number, sizeof number, "-%03d.ppm", log.next++);
  save(log.dir + "/" + log.name + number);
}

// Called for each grab of the screen.
inline void Take(Save save) {
  Log& log = TheLog();
  if (log.pollDepth > 0) log.held.push_back(std::move(save));
  else Write(save);
}

// Held by WaitUntil for the length of its polling.
class Polling {
 public:
  Polling() { ++TheLog().pollDepth; }
  ~Polling() {
    Log& log = TheLog();
    if (--log.pollDepth > 0) return;
    std::vector<Save> last = std::move(log.held);
    log.held.clear();
    if (Recording())
      for (const Save& save : last) Write(save);
  }
  Polling(const Polling&) = delete;
  Polling& operator=(const Polling&) = delete;
  // A new round of the condition: the outermost wait forgets the last one's grabs.
  void NextRound() {
    Log& log = TheLog();
    if (log.pollDepth == 1) log.held.clear();
  }
};

}  // namespace e2e::shots
