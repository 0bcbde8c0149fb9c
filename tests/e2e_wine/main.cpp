// The tests of glasslate.exe under Wine, each on a desktop of its own.
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  // A dying child's pipe must not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
