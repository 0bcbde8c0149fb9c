// The end-to-end tests need a desktop of their own: each test starts a
// private Xvfb and window manager (see AppFixture).
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  // A dying child's pipe must not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
