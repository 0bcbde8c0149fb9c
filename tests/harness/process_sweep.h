// Finding the processes a desktop left running: every process it starts
// carries one environment entry of its own, which whatever those start
// inherit, also those that leave their process group (a bus-activated
// helper that daemonises).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

// Every process of this user whose environment holds `entry` ("NAME=value")
// exactly, with its command name; zombies are left out.
struct FoundProcess {
  pid_t pid = 0;
  std::string command;
};
std::vector<FoundProcess> ProcessesWithEnvironmentEntry(const std::string& entry);

// Kills them (SIGKILL) and waits, bounded, until none is left; returns the
// ones that had still been running.
std::vector<FoundProcess> KillProcessesWithEnvironmentEntry(const std::string& entry,
                                                            std::chrono::milliseconds timeout);

}  // namespace e2e
