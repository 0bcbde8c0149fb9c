// The settings file when a store is cut short: a copy of the program killed
// at any moment of storing the factor, and a disk that fills at any byte of
// the write. The file must always parse and hold the old or the new factor,
// and what a cut store leaves beside it must go with the next store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "settings/linux/reg_file_format.h"
#include "settings/linux/reg_file_registry.h"
#include "settings/memory_registry.h"
#include "settings/registry_ini_file.h"
#include "in_child.h"
#include "reg_file_temp_folder.h"

namespace glasslate {
namespace {

namespace fs = std::filesystem;
using testing::ReadWhole;

constexpr const char* kProductKey = "Software\\Nimbo\\Glasslate";

std::string StoreError(const std::string& path, double scale) {
  try {
    RegFileRegistry registry(path);
    TRegistryIniFile store(registry, kProductKey);
    store.WriteFloat("setting", "Scall", scale);
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return {};
}

// Values beside the factor, as a user may add by hand: they make the file
// long enough that a write cut short shows, and must survive every store.
void StoreOtherValues(const std::string& path) {
  RegFileRegistry registry(path);
  TRegistryIniFile store(registry, kProductKey);
  for (int i = 0; i < 40; ++i) store.WriteFloat("setting", "kept by hand " + std::to_string(i), i);
}

// The hive the file must hold with the given factor.
RegistryTree HiveWithFactor(double factor) {
  MemoryRegistry memory;
  TRegistryIniFile store(memory, kProductKey);
  for (int i = 0; i < 40; ++i) store.WriteFloat("setting", "kept by hand " + std::to_string(i), i);
  store.WriteFloat("setting", "Scall", factor);
  return std::move(memory.Tree());
}

// The stored factor, read as the program reads it; nothing when the file
// does not parse or holds none.
std::optional<double> StoredFactor(const std::string& path) {
  RegFileParse parse = ParseRegFile(ReadWhole(path));
  if (!parse.Ok()) return std::nullopt;
  MemoryRegistry memory;
  memory.Tree() = std::move(parse.tree);
  try {
    const double factor = TRegistryIniFile(memory, kProductKey).ReadFloat("setting", "Scall", NAN);
    if (std::isnan(factor)) return std::nullopt;
    return factor;
  } catch (const ERegistryException&) {
    return std::nullopt;
  }
}

class InterruptedStoreTest : public ::testing::Test {
 protected:
  std::vector<std::string> StrayFiles() const { return testing::StrayFilesBeside(path); }

  testing::TempFolder folder;
  const std::string path = folder.File("config/Nimbo/Glasslate.reg");
};

TEST_F(InterruptedStoreTest, KilledAtAnyMomentTheFileHoldsTheOldOrTheNewFactor) {
  constexpr int kKills = 250;
  StoreOtherValues(path);
  ASSERT_EQ(StoreError(path, 0), "");
  // Kills spread over about two stores' time.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) ASSERT_EQ(StoreError(path, 0.5 * i), "");
  const auto storeTime = (std::chrono::steady_clock::now() - start) / 10;
  ASSERT_EQ(StoreError(path, 0), "");

  // Round r starts from the factor r * 1000 and a copy stores r * 1000 + 1,
  // + 2, ... until it is killed: the file must then hold one of those
  // exactly, r * 1000 itself when no store had finished, and nothing else.
  std::mt19937 random(2024);
  int old = 0;
  int newer = 0;
  for (int round = 0; round < kKills; ++round) {
    const double base = round * 1000.0;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      RegFileRegistry registry(path);
      TRegistryIniFile store(registry, kProductKey);
      char started = 1;
      if (::write(ready[1], &started, 1) != 1) ::_exit(2);
      for (int k = 1;; ++k) store.WriteFloat("setting", "Scall", base + k);
    }
    ::close(ready[1]);
    char started = 0;
    ASSERT_EQ(::read(ready[0], &started, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(storeTime * std::uniform_real_distribution<double>(0, 2)(random));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the storing copy ended by itself, status "
                                                                    << status;

    const std::optional<double> factor = StoredFactor(path);
    ASSERT_TRUE(factor) << "after kill " << round + 1 << " the file holds no factor:\n" << ReadWhole(path);
    const double k = *factor - base;
    ASSERT_TRUE(k >= 0 && k == std::floor(k)) << "after kill " << round + 1 << " the factor is " << *factor;
    ASSERT_TRUE(ParseRegFile(ReadWhole(path)).tree == HiveWithFactor(*factor)) << "after kill " << round + 1;
    (k == 0 ? old : newer) += 1;

    // The next store of the program takes the place of what the kill left.
    ASSERT_EQ(StoreError(path, base + 1000), "");
    ASSERT_EQ(StoredFactor(path), base + 1000);
    ASSERT_EQ(StrayFiles(), std::vector<std::string>()) << "after kill " << round + 1;
  }
  std::printf("%d kills: the old factor after %d, a new one after %d\n", kKills, old, newer);
  RecordProperty("kills_old", old);
  RecordProperty("kills_new", newer);
}

TEST_F(InterruptedStoreTest, ADiskFullAtAnyByteReportsAndKeepsTheOldFile) {
  ASSERT_EQ(StoreError(path, 1.1), "");
  const std::string before = ReadWhole(path);
  ASSERT_EQ(StoreError(path, 2.5), "");
  const std::size_t newSize = ReadWhole(path).size();
  ASSERT_EQ(StoreError(path, 1.1), "");

  // A file-size limit in a child stands for the disk filling after that
  // many bytes of the new file.
  for (std::size_t limit = 0; limit <= newSize; ++limit) {
    const std::string error = testing::InChild([&] {
      if (!testing::LimitFileSize(limit)) ::_exit(2);
      return StoreError(path, 2.5);
    });
    if (limit < newSize) {
      EXPECT_EQ(error, "'Scall' の設定に失敗しました") << "limit " << limit;
      EXPECT_EQ(ReadWhole(path), before) << "limit " << limit;
    } else {
      EXPECT_EQ(error, "") << "limit " << limit;
      EXPECT_EQ(StoredFactor(path), 2.5);
    }
    EXPECT_EQ(StrayFiles(), std::vector<std::string>()) << "limit " << limit;
    ASSERT_EQ(StoreError(path, 1.1), "");
  }
}

}  // namespace
}  // namespace glasslate
