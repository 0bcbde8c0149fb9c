// The settings file on disk: where it lives, how it is replaced, and that a
// file out of format is reported and left alone.
#include "settings/linux/reg_file_registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/linux/reg_file_format.h"
#include "settings/registry_ini_file.h"
#include "reg_file_temp_folder.h"

namespace glasslate {
namespace {

namespace fs = std::filesystem;
using testing::ReadWhole;
using testing::WriteWhole;

// Keys are given without a root name; in the file they stand under HKEY_CURRENT_USER. kSection is
// where a TRegistryIniFile opened on kProductKey keeps its section "setting", so a test can store
// through the one and check through the Registry itself.
constexpr const char* kProductKey = "Software\\Nimbo\\Glasslate";
constexpr const char* kSection = "Software\\Nimbo\\Glasslate\\setting";
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

// Returns the message of a failed store, empty on success. The store object is made inside the
// try, so a failure while it opens the product key is caught as well. The message tells which step
// failed: one text is for making the key "setting", another for setting "Scall" in it.
std::string StoreError(Registry& registry, double scale) {
  try {
    TRegistryIniFile store(registry, kProductKey);
    store.WriteFloat("setting", "Scall", scale);
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return {};
}

// Neither config nor the folder below it exists when a test starts: the registry has to make both
// on its first store, unless the test makes them itself.
class RegFileRegistryTest : public ::testing::Test {
 protected:
  std::vector<std::string> StrayFiles() const { return testing::StrayFilesBeside(path); }

  // Must stay above path, whose initializer calls it: members are initialized in the order of
  // declaration.
  testing::TempFolder folder;
  const std::string path = folder.File("config/Nimbo/Glasslate.reg");
};

// The reads come first because opening the store below already creates the product key, and with
// it the file.
TEST_F(RegFileRegistryTest, FirstStartLeavesAPrivateFileWithTheEmptyProductKey) {
  RegFileRegistry registry(path);
  EXPECT_FALSE(registry.OpenKey(kProductKey, false));
  EXPECT_FALSE(registry.ReadValue(kSection, "Scall"));
  EXPECT_FALSE(fs::exists(path)) << "reading creates nothing";

  { TRegistryIniFile store(registry, kProductKey); }
  // Every key on the way down gets a block of its own, even with no values in it.
  EXPECT_EQ(ReadWhole(path), kHeader +
                                 "[HKEY_CURRENT_USER\\Software]\n\n"
                                 "[HKEY_CURRENT_USER\\Software\\Nimbo]\n\n"
                                 "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate]\n\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(fs::path(path).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A file that is not there yet is the normal first start, not a problem to tell the user.
  EXPECT_EQ(registry.TakeNewProblem(), "");
}

TEST_F(RegFileRegistryTest, WhatOneCopyStoresTheNextReadsAndHandEditsAreSeen) {
  RegFileRegistry first(path);
  EXPECT_EQ(StoreError(first, 1.1), "");
  // The factor is stored as the eight bytes of the double, lowest byte first: 1.1 is
  // 0x3FF199999999999A, hence 9a first and 3f last.
  EXPECT_NE(ReadWhole(path).find("[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n"
                                 "\"Scall\"=hex:9a,99,99,99,99,99,f1,3f\n"),
            std::string::npos);

  // The user adds the caption language by hand; another copy reads both.
  std::string text = ReadWhole(path);
  // Put right before the "Scall" line, the new value falls under the key of the section.
  text.insert(text.find("\"Scall\""), "\"locale\"=\"en\"\n");
  WriteWhole(path, text);
  RegFileRegistry second(path);
  TRegistryIniFile store(second, kProductKey);
  EXPECT_EQ(store.ReadFloat("setting", "Scall", 0), 1.1);
  EXPECT_EQ(store.ReadString("setting", "locale", "ja_JP"), "en");

  // A store of the factor keeps the hand-made value.
  EXPECT_EQ(StoreError(first, 1.025), "");
  EXPECT_EQ(store.ReadString("setting", "locale", "ja_JP"), "en");
  // The store on second was opened before first wrote 1.025, so a registry may not go on answering
  // from what it read earlier.
  EXPECT_EQ(store.ReadFloat("setting", "Scall", 0), 1.025);
}

TEST_F(RegFileRegistryTest, EraseKeepsTheMakerKey) {
  RegFileRegistry registry(path);
  ASSERT_EQ(StoreError(registry, 1.1), "");
  {
    // Opened one key higher than usual, so that the product key itself is the section to erase and
    // goes together with its own subkey "setting".
    TRegistryIniFile store(registry, "Software\\Nimbo");
    store.EraseSection("Glasslate");
  }
  EXPECT_EQ(ReadWhole(path), kHeader +
                                 "[HKEY_CURRENT_USER\\Software]\n\n"
                                 "[HKEY_CURRENT_USER\\Software\\Nimbo]\n\n");
  EXPECT_FALSE(registry.DeleteKeyTree(kProductKey));  // already gone
}

TEST_F(RegFileRegistryTest, AStoreReplacesTheWholeFileAndLeavesNothingBehind) {
  RegFileRegistry registry(path);
  ASSERT_EQ(StoreError(registry, 1.1), "");
  const std::string before = ReadWhole(path);
  // A second name for the old file: replaced, not rewritten in place, so it
  // keeps the old contents.
  const std::string oldLink = folder.File("old.reg");
  fs::create_hard_link(path, oldLink);
  ASSERT_EQ(StoreError(registry, 2.5), "");
  EXPECT_EQ(ReadWhole(oldLink), before);
  EXPECT_NE(ReadWhole(path), before);
  EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(RegFileRegistryTest, AWriteThatFailsMidwayReportsAndKeepsTheOldFile) {
  RegFileRegistry registry(path);
  ASSERT_EQ(StoreError(registry, 1.1), "");
  const std::string before = ReadWhole(path);

  // A file-size limit below the file's size makes the write fail part way,
  // as a full disk does.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ would by default end the whole test program at the limit; ignored, it lets the write
  // return an error instead.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // privileges.
  rlimit small = saved;
  // The header takes 38 bytes, so the write gets two bytes into the first key line before it
  // fails.
  small.rlim_cur = 40;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only kept here and checked once limit and handler are back, so that the test's
  // own output cannot run into the limit.
  const std::string error = StoreError(registry, 2.5);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(error, "'Scall' の設定に失敗しました");
  EXPECT_EQ(ReadWhole(path), before);
  EXPECT_TRUE(StrayFiles().empty());
  // The same registry object must answer with the old factor too: a change that did not reach the
  // disk may not live on in memory.
  EXPECT_EQ(*registry.ReadValue(kSection, "Scall"),
            (RegValue{REG_BINARY, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F}}));
}

TEST_F(RegFileRegistryTest, TemporariesOfStoresCutShortGoWithTheNextStore) {
  RegFileRegistry registry(path);
  ASSERT_EQ(StoreError(registry, 1.1), "");
  // What a store killed before its rename leaves: the file's name after a
  // dot, a dot and six characters. Other names are the user's.
  const struct {
    const char* name;
    // True takes all three: the leading dot, this file's own name and exactly six characters at
    // the end. a1B2c has five and a1B2c3d seven, so both stay.
    bool removed;
  } cases[] = {
      {".Glasslate.reg.a1B2c3", true}, {".Glasslate.reg.XXXXXX", true},  {".Glasslate.reg.a1B2c", false},
      {".Glasslate.reg.a1B2c3d", false}, {"Glasslate.reg.a1B2c3", false}, {".Other.reg.a1B2c3", false},
      {"Glasslate.reg~", false},
  };
  for (const auto& c : cases) WriteWhole(folder.File("config/Nimbo/") + c.name, "partial");
  ASSERT_EQ(StoreError(registry, 2.5), "");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder.File("config/Nimbo/") + c.name), !c.removed) << c.name;
}

TEST_F(RegFileRegistryTest, AStoreWhoseFileWouldOutgrowTheLimitFailsAndTheFileStaysReadable) {
  // Deep keys with long names: every key is written with its whole path, so
  // the written file grows with the square of the depth.
  std::string text = kHeader + "[HKEY_CURRENT_USER";
  std::string deepKey;
  // 60 names of 1000 characters and 59 backslashes make a path of 60,059 characters.
  for (int i = 0; i < 60; ++i) deepKey += (i ? "\\" : "") + std::string(1000, 'n');
  text += "\\" + deepKey + "]\n";
  ASSERT_LT(text.size(), kMaxRegFileSize);
  // The input names only the deepest key, about 60 KB. Written out, the paths of all 60 levels add
  // up to 1000 * (1 + 2 + ... + 60), some 1.8 million characters, which is past 1 MiB.
  ASSERT_GT(FormatRegFile(ParseRegFile(text).tree).size(), kMaxRegFileSize);
  WriteWhole(path, text);

  RegFileRegistry registry(path);
  // The section does not exist in this file, so making its key is the first change and the one
  // refused.
  EXPECT_EQ(StoreError(registry, 1.1), "キー setting の作成に失敗しました");
  EXPECT_EQ(ReadWhole(path), text);
  // The refused change leaves the registry usable, and since the file itself is in order there is
  // no problem to report.
  EXPECT_TRUE(registry.OpenKey(deepKey, false));
  EXPECT_EQ(registry.TakeNewProblem(), "");
  EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(RegFileRegistryTest, AFileOutOfFormatIsReportedOnceAndNeverWritten) {
  const std::string key = "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n";
  std::string oversized = kHeader + key;
  while (oversized.size() <= kMaxRegFileSize) oversized += "; a comment line to pad the file\n";
  const struct {
    std::string bytes;
    // The text expected right after the path in the report. Where a line is named it counts from
    // 1, blank lines included.
    std::string says;
  } cases[] = {
      {"hand-edited garbage\n", "line 1: the first line"},
      {kHeader + key + "\"Scall\"=hex:66,66,66,66,6", "line 4: a hex list"},
      {std::string("\x7F" "ELF\x02\x01\x01\x00\x00\x00", 10), "line 1: this line holds a control character"},
      {kHeader + key + "\"locale\"=\"ja_JP\n", "line 4: a quoted text is not closed"},
      {oversized, "is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    WriteWhole(path, c.bytes);
    RegFileRegistry registry(path);
    TRegistryIniFile store(registry, kProductKey);
    // The store's constructor has already gone to the file without throwing, so the report is
    // waiting here. Taking it empties it, which the "told once" check relies on.
    const std::string problem = registry.TakeNewProblem();
    EXPECT_NE(problem.find("Settings file " + path + ": " + c.says), std::string::npos) << problem;
    EXPECT_NE(problem.find("left as it is"), std::string::npos);
    // Reads find the defaults; every change fails; the file stays as it was.
    EXPECT_EQ(store.ReadFloat("setting", "Scall", 1.025), 1.025);
    EXPECT_EQ(StoreError(registry, 1.1), "キー setting の作成に失敗しました");
    // On the Registry itself a refused change is a false result, not an exception.
    EXPECT_FALSE(registry.WriteValue(kProductKey, "x", {REG_BINARY, {1}}));
    store.EraseSection("setting");
    EXPECT_FALSE(registry.DeleteKeyTree("Software\\Nimbo"));
    EXPECT_EQ(ReadWhole(path), c.bytes);
    EXPECT_EQ(registry.TakeNewProblem(), "") << "told once";

    // Corrected, it is used again; a new fault is told again.
    fs::remove(path);
    EXPECT_EQ(StoreError(registry, 1.1), "");
    EXPECT_EQ(registry.TakeNewProblem(), "");
    WriteWhole(path, c.bytes);
    // A report arises only when a call looks at the file. The bytes are the same as before, but
    // the good file in between makes this a new fault.
    registry.OpenKey(kProductKey, true);
    EXPECT_NE(registry.TakeNewProblem(), "");
  }
}

TEST_F(RegFileRegistryTest, SomethingOtherThanAFileInItsPlaceIsReportedWithoutWaiting) {
  fs::create_directories(fs::path(path).parent_path());
  // A pipe would block a plain read for ever.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  RegFileRegistry registry(path);
  EXPECT_FALSE(registry.OpenKey(kProductKey, true));
  EXPECT_NE(registry.TakeNewProblem().find("is not a regular file"), std::string::npos);
  EXPECT_EQ(StoreError(registry, 1.1), "キー setting の作成に失敗しました");
  // Neither the open nor the store may put a regular file in the pipe's place.
  EXPECT_TRUE(fs::is_fifo(path));

  fs::remove(path);
  fs::create_directory(path);
  // A fresh registry, which has reported nothing yet.
  RegFileRegistry again(path);
  EXPECT_FALSE(again.OpenKey(kProductKey, true));
  EXPECT_NE(again.TakeNewProblem().find("is not a regular file"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(RegFileRegistryTest, AnEmptyFileIsAnEmptyHive) {
  WriteWhole(path, "");
  RegFileRegistry registry(path);
  EXPECT_EQ(StoreError(registry, 1.1), "");
  EXPECT_EQ(registry.TakeNewProblem(), "");
  // rfind from position 0 can match only at the very start, so this checks that the file begins
  // with the header the empty one lacked.
  EXPECT_EQ(ReadWhole(path).rfind(kHeader, 0), 0u);
}

TEST_F(RegFileRegistryTest, ALinkedFileIsWrittenWhereItLives) {
  const std::string real = folder.File("dotfiles/Glasslate.reg");
  WriteWhole(real, "");
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(real, path);
  RegFileRegistry registry(path);
  ASSERT_EQ(StoreError(registry, 1.1), "");
  // A rename onto path itself would put a regular file where the link was; the store has to find
  // the link's target and replace that.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_NE(ReadWhole(real).find("\"Scall\"=hex:9a,99,99,99,99,99,f1,3f"), std::string::npos);
}

TEST_F(RegFileRegistryTest, ADanglingLinkIsWrittenThroughAndStaysALink) {
  // As a dotfile manager leaves it before the first start: the link is
  // there, the file it names not yet.
  fs::create_directories(folder.File("dotfiles"));
  fs::create_directories(fs::path(path).parent_path());
  const std::string chained = folder.File("dotfiles/chained.reg");
  const struct {
    // linkTo is the text inside the link, target the file that must appear. The relative one
    // counts from the link's own folder: two levels up from config/Nimbo is the temporary folder.
    std::string linkTo;
    std::string target;
  } cases[] = {
      {folder.File("dotfiles/absolute.reg"), folder.File("dotfiles/absolute.reg")},
      {"../../dotfiles/relative.reg", folder.File("dotfiles/relative.reg")},
      {chained, folder.File("dotfiles/end-of-chain.reg")},
  };
  // The second link of the chain, relative to dotfiles. It dangles as well, so both links must be
  // followed before there is a name to create.
  fs::create_symlink("end-of-chain.reg", chained);
  for (const auto& c : cases) {
    // Removes the link of the round before, not the file it points to; in the first round there is
    // nothing to remove.
    fs::remove(path);
    fs::create_symlink(c.linkTo, path);
    RegFileRegistry registry(path);
    EXPECT_EQ(StoreError(registry, 1.1), "") << c.linkTo;
    EXPECT_TRUE(fs::is_symlink(path)) << c.linkTo << ": the link was replaced";
    EXPECT_EQ(fs::read_symlink(path), c.linkTo);
    EXPECT_NE(ReadWhole(c.target).find("\"Scall\"=hex:9a,99,99,99,99,99,f1,3f"), std::string::npos) << c.linkTo;
    struct stat st {};
    // lstat does not follow links, so a link at the target's place would not pass for a regular
    // file.
    ASSERT_EQ(::lstat(c.target.c_str(), &st), 0) << c.linkTo;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.linkTo;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << c.linkTo << ": a new file is private";
    EXPECT_TRUE(StrayFiles().empty()) << c.linkTo;
  }
}

// A store puts a new file in place of the old one, so the mode lasts only if the store carries it
// over.
TEST_F(RegFileRegistryTest, AFileThatExistsKeepsItsMode) {
  const std::string real = folder.File("dotfiles/Glasslate.reg");
  const struct {
    bool linked;
    // 0400 shows that a file its owner may not write is still replaced: a rename needs write
    // permission on the folder, not on the file.
    mode_t mode;
  } cases[] = {{false, 0644}, {false, 0400}, {true, 0640}, {true, 0604}};
  for (const auto& c : cases) {
    // Clears the file or link of the last round; create_symlink fails when the name is taken.
    fs::remove(path);
    const std::string file = c.linked ? real : path;
    WriteWhole(file, "");
    if (c.linked) fs::create_symlink(real, path);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    RegFileRegistry registry(path);
    ASSERT_EQ(StoreError(registry, 1.1), "");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits too, so none may have been added.
    EXPECT_EQ(st.st_mode & 07777, c.mode) << (c.linked ? "linked " : "") << std::oct << c.mode;
    EXPECT_NE(ReadWhole(file).find("\"Scall\""), std::string::npos);
  }
}

TEST_F(RegFileRegistryTest, ALinkAnotherUserCouldHavePutThereIsNotFollowed) {
  // That user could point it at any file of ours; reading it would show
  // that file's lines, writing it would replace the file.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder and a link to another user needs root";
  constexpr uid_t kRoot = 0, kOther = 65534;
  const std::string victim = folder.File("own/notes.reg");
  // A well-formed file holding the factor 1.025, so that a value comes back from ReadValue exactly
  // when the link was followed.
  const std::string victimText = kHeader + "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n" +
                                 "\"Scall\"=hex:66,66,66,66,66,66,f0,3f\n";
  const std::string linkFolder = fs::path(path).parent_path().string();
  const struct {
    uid_t folderOwner;
    // 01777 is a folder open to all with the sticky bit, as /tmp usually is. In it root's own link
    // is followed and the other user's is not. In the first case even root's link is refused,
    // because the owner of a folder can exchange what is in it.
    mode_t folderMode;
    uid_t linkOwner;
    bool followed;
    const char* says;
  } cases[] = {
      {kOther, 0755, kRoot, false, "a folder of another user"},
      {kRoot, 01777, kOther, false, "another user (uid 65534) put it in the shared folder"},
      {kRoot, 01777, kRoot, true, ""},
      {kRoot, 0777, kOther, true, ""},  // not shared: only root makes links there
      {kRoot, 0755, kOther, true, ""},
  };
  for (const auto& c : cases) {
    std::ostringstream contextText;
    contextText << "folder of " << c.folderOwner << " mode " << std::oct << c.folderMode << std::dec << ", link of "
                << c.linkOwner;
    const std::string context = contextText.str();
    // Written anew each round, as a followed link lets the store change it.
    WriteWhole(victim, victimText);
    fs::create_directories(linkFolder);
    fs::remove(path);
    fs::create_symlink(victim, path);
    // lchown changes the link itself; chown would go through it and give the victim file away.
    ASSERT_EQ(::lchown(path.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(::chown(linkFolder.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(linkFolder.c_str(), c.folderMode), 0);

    RegFileRegistry registry(path);
    EXPECT_EQ(registry.ReadValue(kSection, "Scall").has_value(), c.followed) << context;
    const std::string problem = registry.TakeNewProblem();
    if (c.followed) {
      EXPECT_EQ(problem, "") << context;
      EXPECT_EQ(StoreError(registry, 1.1), "") << context;
      EXPECT_NE(ReadWhole(victim).find("\"Scall\"=hex:9a,99,99,99,99,99,f1,3f"), std::string::npos) << context;
    } else {
      // The report must name the link's path, the one the user knows, and the reason.
      EXPECT_NE(problem.find(path), std::string::npos) << context << ": " << problem;
      EXPECT_NE(problem.find(c.says), std::string::npos) << context << ": " << problem;
      EXPECT_EQ(StoreError(registry, 1.1), "キー setting の作成に失敗しました") << context;
      EXPECT_EQ(ReadWhole(victim), victimText) << context;
    }
    EXPECT_TRUE(fs::is_symlink(path)) << context;
  }
}

TEST_F(RegFileRegistryTest, NamesTheFileCannotHoldAreRefused) {
  RegFileRegistry registry(path);
  // The file is read line by line, so a line break inside a name would split its key line in two.
  EXPECT_FALSE(registry.OpenKey("Software\\bad\nname", true));
  // Two backslashes in a row, once the C++ escapes are read, leave an empty name between them.
  EXPECT_FALSE(registry.OpenKey("Software\\\\Nimbo", true));
  // With the key there, the two refusals below can only come from the value names.
  ASSERT_TRUE(registry.OpenKey(kProductKey, true));
  EXPECT_FALSE(registry.WriteValue(kProductKey, "two\nlines", {REG_BINARY, {1}}));
  // The byte FF occurs nowhere in valid UTF-8.
  EXPECT_FALSE(registry.WriteValue(kProductKey, "\xFF", {REG_BINARY, {1}}));
  EXPECT_TRUE(ParseRegFile(ReadWhole(path)).Ok());
}

TEST_F(RegFileRegistryTest, CopiesStoringAtOnceLoseNothingAndReadersNeverSeeHalfAFile) {
  // Each copy stores its own value over and over; with every change made
  // under the folder's lock and renamed into place, all of them survive.
  constexpr int kCopies = 4;
  constexpr int kStores = 25;
  RegFileRegistry setup(path);
  // Made beforehand, so that the reader finds a file from its first look on.
  ASSERT_TRUE(setup.OpenKey(kSection, true));
  std::atomic<bool> done{false};
  std::atomic<int> unreadable{0};
  // Each look opens a key without creating it and then takes any problem, so every time the file
  // turns from readable to broken is counted anew.
  std::thread reader([&] {
    RegFileRegistry copy(path);
    while (!done) {
      copy.OpenKey(kProductKey, false);
      if (!copy.TakeNewProblem().empty()) ++unreadable;
    }
  });
  std::vector<std::thread> writers;
  for (int c = 0; c < kCopies; ++c) {
    // c is captured by value because it changes while the thread runs; the rest outlives the
    // threads, which are joined below.
    writers.emplace_back([&, c] {
      // Each thread has its own registry, as separate copies of the program would, so the file is
      // all they share.
      RegFileRegistry copy(path);
      TRegistryIniFile store(copy, kProductKey);
      // 4 copies with 25 stores each make 100 rounds of read, change and replace. Without the
      // lock, two copies could start from the same contents and the later rename would drop the
      // other's value.
      for (int i = 1; i <= kStores; ++i) store.WriteFloat("setting", "copy" + std::to_string(c), i);
    });
  }
  // The writers end before done is set, so the reader keeps looking for as long as anything is
  // stored.
  for (auto& w : writers) w.join();
  done = true;
  reader.join();

  EXPECT_EQ(unreadable, 0);
  RegFileRegistry after(path);
  TRegistryIniFile store(after, kProductKey);
  // Each value must be the last one its copy stored, 25. The default 0 would show a value lost
  // altogether.
  for (int c = 0; c < kCopies; ++c) EXPECT_EQ(store.ReadFloat("setting", "copy" + std::to_string(c), 0), kStores);
  EXPECT_TRUE(StrayFiles().empty());
}

// The environment belongs to the whole test program, so both variables are put back after each
// test for those that follow.
class DefaultPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are copied into strings because setenv may invalidate what getenv returned. A
    // variable that was not set is kept as nullopt, apart from one set to empty, so that TearDown
    // can unset it again.
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      else saved_.emplace_back(name, std::nullopt);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultPathTest, TheConfigFolderOfTheUser) {
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  // With both variables set, XDG_CONFIG_HOME wins and no .config is added to it.
  EXPECT_EQ(DefaultRegistryFilePath(), "/tmp/cfg/Nimbo/Glasslate.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultRegistryFilePath(), "/home/someone/.config/Nimbo/Glasslate.reg");
  // Empty or relative does not count, as the base-directory rules say.
  for (const char* ignored : {"", "relative/cfg"}) {
    ::setenv("XDG_CONFIG_HOME", ignored, 1);
    // Both ignored values must give the same path as no variable at all, the .config folder under
    // HOME.
    EXPECT_EQ(DefaultRegistryFilePath(), "/home/someone/.config/Nimbo/Glasslate.reg") << ignored;
  }
}

}  // namespace
}  // namespace glasslate
