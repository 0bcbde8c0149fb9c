// The e2e screenshot record: a test's shots are numbered in the order its
// checks decided on them, whatever number of rounds each wait polled, so two
// runs of the suite name the same shots alike.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../harness/wait.h"

namespace {

namespace fs = std::filesystem;
using e2e::WaitUntil;
using std::chrono::milliseconds;

// Drives the shot recorder through real waits and compares the files it leaves on disk. The
// fixture gives each test an empty directory, named in GLASSLATE_E2E_SHOTS; a test then calls
// BeginTest, grabs shots whose content tells which round made them, and reads the directory back.
// Name and content are compared together, so a shot kept from the wrong round fails just as a
// wrong number does.
class ShotLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; tests within one process
    // share the path, so it is emptied first.
    dir_ = fs::temp_directory_path() / ("shot-log-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("GLASSLATE_E2E_SHOTS", dir_.c_str(), 1);
    ::unsetenv("GLASSLATE_E2E_DESKTOP");
  }
  void TearDown() override {
    // Recording ends here, so the next test starts with none under way; the last test below counts
    // on that for its first grab.
    e2e::shots::EndTest();
    ::unsetenv("GLASSLATE_E2E_SHOTS");
    fs::remove_all(dir_);
  }
  // A grab whose shot holds `what`.
  static void Grab(const std::string& what) {
    // `what` is captured by copy because callers pass temporaries, gone once Grab returns.
    if (e2e::shots::Recording())
      e2e::shots::Take([what](const std::string& path) { std::ofstream(path) << what; });
  }
  // Every shot written, as "name: content", in name order.
  std::vector<std::string> Written() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::ifstream in(entry.path());
      std::string content;
      std::getline(in, content);
      out.push_back(entry.path().filename().string() + ": " + content);
    }
    // A directory is listed in no set order; the zero-padded numbers make name order the order of
    // numbering.
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_;
};

TEST_F(ShotLogTest, AWaitKeepsOnlyTheRoundItEndedOn) {
  e2e::shots::BeginTest("Suite.Case");
  Grab("before");
  int round = 0;
  EXPECT_TRUE(WaitUntil(milliseconds(5000), [&] {
    ++round;
    Grab("area a, round " + std::to_string(round));
    Grab("area b, round " + std::to_string(round));
    return round == 3;
  }, milliseconds(1)));
  Grab("after");
  // Three rounds grab six shots and only the last two stay. They take 002 and 003, and "after"
  // gets 004, so dropped rounds use up no numbers.
  EXPECT_EQ(Written(), (std::vector<std::string>{"Suite.Case-001.ppm: before", "Suite.Case-002.ppm: area a, round 3",
                                                 "Suite.Case-003.ppm: area b, round 3", "Suite.Case-004.ppm: after"}));
}

TEST_F(ShotLogTest, AWaitThatTimesOutKeepsItsLastRound) {
  e2e::shots::BeginTest("Suite.Case");
  int round = 0;
  EXPECT_FALSE(WaitUntil(milliseconds(30), [&] {
    Grab("round " + std::to_string(++round));
    return false;
  }, milliseconds(1)));
  // How many rounds fit in 30 ms varies, so the content is matched to the final count, while the
  // number stays 001.
  EXPECT_EQ(Written(), (std::vector<std::string>{"Suite.Case-001.ppm: round " + std::to_string(round)}));
}

TEST_F(ShotLogTest, AnInnerWaitsGrabsBelongToTheOuterRound) {
  e2e::shots::BeginTest("Suite.Case");
  int outer = 0;
  EXPECT_TRUE(WaitUntil(milliseconds(5000), [&] {
    ++outer;
    int inner = 0;
    WaitUntil(milliseconds(5000), [&] {
      Grab("outer " + std::to_string(outer) + ", inner " + std::to_string(++inner));
      return inner == 2;
    }, milliseconds(1));
    return outer == 2;
  }, milliseconds(1)));
  // Inner 1 survives although its own wait polled past it: only the outer wait drops rounds.
  EXPECT_EQ(Written(), (std::vector<std::string>{"Suite.Case-001.ppm: outer 2, inner 1",
                                                 "Suite.Case-002.ppm: outer 2, inner 2"}));
}

TEST_F(ShotLogTest, ADesktopOtherThanTheDefaultIsInTheName) {
  ::setenv("GLASSLATE_E2E_DESKTOP", "fluxbox+xcompmgr", 1);
  e2e::shots::BeginTest("Suite.Case");
  Grab("shot");
  EXPECT_EQ(Written(), (std::vector<std::string>{"Suite.Case@fluxbox+xcompmgr-001.ppm: shot"}));
}

TEST_F(ShotLogTest, NothingIsWrittenOutsideATestOrWithoutTheVariable) {
  // Here the variable is set but no test has begun; further down it is the other way round.
  Grab("before any test");
  ::unsetenv("GLASSLATE_E2E_SHOTS");
  e2e::shots::BeginTest("Suite.Case");
  Grab("not recording");
  EXPECT_TRUE(Written().empty());
}

}  // namespace
