// A store of the factor that fails, as the window reports it while the
// user types: once until a store succeeds again, naming the settings file
// and the system's reason, in the captions' language and in English; what
// is typed takes effect all the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/run_handler.h"
#include "fake_host.h"
#include "in_child.h"
#include "reg_file_temp_folder.h"
#include "settings/linux/reg_file_format.h"
#include "settings/linux/reg_file_registry.h"
#include "settings/memory_registry.h"
#include "settings/registry_ini_file.h"
#include "settings/registry_text.h"

namespace glasslate {
namespace {

constexpr const char* kProductKey = "Software\\Nimbo\\Glasslate";

// Keystrokes retyping the factor: each leaves a new number in the field.
std::vector<std::string> Typing(const std::string& text) {
  std::vector<std::string> prefixes;
  for (std::size_t n = 1; n <= text.size(); ++n) prefixes.push_back(text.substr(0, n));
  return prefixes;
}

// What the window showed and drew while stores failed, were mended and
// failed again.
struct Seen {
  std::vector<std::string> errors;
  int redraws = 0;
  double scale = 0;
  int keystrokes = 0;
};

// Messages go over the pipe separated by NUL; the first record holds the
// counts.
std::string Encode(const Seen& seen) {
  std::string text = std::to_string(seen.redraws) + " " + std::to_string(seen.keystrokes) + " " +
                     std::to_string(seen.scale);
  text.push_back('\0');
  for (const std::string& e : seen.errors) text += e + '\0';
  return text;
}

Seen Decode(const std::string& text) {
  Seen seen;
  std::vector<std::string> records;
  for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    records.push_back(text.substr(start, end - start));
  if (records.empty()) return seen;
  std::sscanf(records[0].c_str(), "%d %d %lf", &seen.redraws, &seen.keystrokes, &seen.scale);
  seen.errors.assign(records.begin() + 1, records.end());
  return seen;
}

std::optional<double> StoredFactor(const std::string& path) {
  RegFileParse parse = ParseRegFile(testing::ReadWhole(path));
  if (!parse.Ok()) return std::nullopt;
  MemoryRegistry memory;
  memory.Tree() = std::move(parse.tree);
  const double factor = TRegistryIniFile(memory, kProductKey).ReadFloat("setting", "Scall", NAN);
  if (std::isnan(factor)) return std::nullopt;
  return factor;
}

// A stored factor beside a caption language, as a user's file may hold.
void Prepare(const std::string& path, const std::string& locale) {
  std::filesystem::remove(path);
  RegFileRegistry registry(path);
  TRegistryIniFile store(registry, kProductKey);
  store.WriteFloat("setting", "Scall", 1.1);
  if (!locale.empty()) {
    const std::string text = testing::ReadWhole(path);
    testing::WriteWhole(path, text + "\"locale\"=\"" + locale + "\"\n");
  }
}

// In the child: the window shown over the settings file; stores broken,
// twelve keystrokes; mended, one; broken again, three.
Seen TypeThroughAFault(const std::string& path, const std::function<bool()>& breakStores,
                       const std::function<bool()>& mendStores) {
  testing::FakeHost host;
  RegFileRegistry file(path);
  host.userRegistry = &file;
  TForm1 form(host);
  RunHandler(host, [&] { form.FormShow(form); });
  Seen seen;
  auto type = [&](const std::vector<std::string>& keys) {
    for (const std::string& text : keys) {
      RunHandler(host, [&] { form.Edit1.SetText(text); });
      ++seen.keystrokes;
    }
  };
  if (!host.errors.empty()) return seen;  // the load itself failed: the parent sees no counts
  if (!breakStores()) ::_exit(5);
  type(Typing("1.2345678901"));
  if (!mendStores()) ::_exit(6);
  type({"2"});
  if (!breakStores()) ::_exit(7);
  type(Typing("3.55"));
  if (!mendStores()) ::_exit(8);
  seen.errors = host.errors;
  seen.redraws = host.overlaysDrawn;
  seen.scale = form.Scale;
  return seen;
}

class StoreFailureFormTest : public ::testing::Test {
 protected:
  // Two messages over seventeen keystrokes: one for the first failing store,
  // one after a store succeeded and the next failed. Each names the file
  // and the reason; the field took effect at every keystroke; the file
  // holds the factor of the one store that succeeded.
  void ExpectToldOncePerFault(const Seen& seen, const std::string& reason, const std::string& context) {
    EXPECT_EQ(seen.keystrokes, 17) << context;
    EXPECT_EQ(seen.redraws, 17) << context;
    EXPECT_EQ(seen.scale, 3.55) << context;
    ASSERT_EQ(seen.errors.size(), 2u) << context << "; the first: " << (seen.errors.empty() ? "" : seen.errors[0]);
    for (const std::string& message : seen.errors) {
      EXPECT_EQ(message.substr(0, message.find('\n')), "'Scall' の設定に失敗しました") << context;
      EXPECT_NE(message.find(path), std::string::npos) << context << ": " << message;
      EXPECT_NE(message.find(reason), std::string::npos) << context << ": " << message;
    }
    EXPECT_EQ(StoredFactor(path), 2.0) << context;
  }

  testing::TempFolder folder;
  const std::string path = folder.File("config/Nimbo/Glasslate.reg");
};

TEST_F(StoreFailureFormTest, AReadOnlyFolderIsToldOnceUntilAStoreSucceeds) {
  Prepare(path, "");
  const std::string nimbo = folder.File("config/Nimbo");
  const Seen seen = Decode(testing::InChild([&] {
    if (!testing::BecomeUserBoundByModes(folder.Path())) ::_exit(4);
    return Encode(TypeThroughAFault(
        path, [&] { return ::chmod(nimbo.c_str(), 0500) == 0; }, [&] { return ::chmod(nimbo.c_str(), 0700) == 0; }));
  }));
  ExpectToldOncePerFault(seen, std::strerror(EACCES), "read-only folder");
}

TEST_F(StoreFailureFormTest, ADiskFullAtAnyByteIsToldOnceUntilAStoreSucceeds) {
  Prepare(path, "");
  const std::string before = testing::ReadWhole(path);
  // Every store writes the whole file, of the same size whatever the factor.
  for (std::size_t limit = 0; limit < before.size(); ++limit) {
    testing::WriteWhole(path, before);
    const Seen seen = Decode(testing::InChild([&] {
      return Encode(TypeThroughAFault(
          path, [&] { return testing::LimitFileSize(limit); }, [] { return testing::LimitFileSize(RLIM_INFINITY); }));
    }));
    ExpectToldOncePerFault(seen, std::strerror(EFBIG), "disk full after " + std::to_string(limit) + " bytes");
    EXPECT_EQ(testing::StrayFilesBeside(path), std::vector<std::string>()) << "limit " << limit;
    if (HasFailure()) break;
  }
}

TEST_F(StoreFailureFormTest, NoHomeFolderIsToldOnce) {
  // What the program gets when neither XDG_CONFIG_HOME nor HOME names a
  // folder and the user has no home in the password database.
  testing::FakeHost host;
  RegFileRegistry nowhere("");
  host.userRegistry = &nowhere;
  TForm1 form(host);
  RunHandler(host, [&] { form.FormShow(form); });
  ASSERT_EQ(host.errors.size(), 1u) << "the start tells it";
  for (const std::string& text : Typing("1.2345678901")) RunHandler(host, [&] { form.Edit1.SetText(text); });
  EXPECT_EQ(form.Scale, 1.2345678901);
  EXPECT_EQ(host.overlaysDrawn, 12);
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[1].find("neither XDG_CONFIG_HOME nor HOME names a folder"), std::string::npos)
      << host.errors[1];
}

// A registry that refuses writes the way the Windows one tells it: the
// key's full path and the system's message.
class RefusingRegistry : public MemoryRegistry {
 public:
  bool WriteValue(const std::string&, const std::string&, const RegValue&) override { return false; }
  StoreFailure LastFailure() const override {
    return {StoreFailure::Kind::RegistryKey, "HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting",
            "アクセスが拒否されました。 (5)"};
  }
};

TEST_F(StoreFailureFormTest, ARegistryKeyIsNamedAsSuch) {
  const struct {
    const char* locale;
    const char* keyLine;
  } cases[] = {
      {"ja_JP", "レジストリ キー / Registry key: HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting\n"},
      {"en", "Registry key: HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting\n"},
  };
  for (const auto& c : cases) {
    testing::FakeHost host;
    RefusingRegistry registry;
    std::vector<uint8_t> utf16 = *Utf8ToUtf16Le(c.locale);
    utf16.insert(utf16.end(), {0, 0});
    registry.Tree().CreateKey("Software\\Nimbo\\Glasslate\\setting");
    registry.Tree().SetValue("Software\\Nimbo\\Glasslate\\setting", "locale", {REG_SZ, utf16});
    host.userRegistry = &registry;
    TForm1 form(host);
    RunHandler(host, [&] { form.FormShow(form); });
    for (const std::string& key : Typing("1.25")) RunHandler(host, [&] { form.Edit1.SetText(key); });
    ASSERT_EQ(host.errors.size(), 1u) << c.locale;
    EXPECT_NE(host.errors[0].find(c.keyLine), std::string::npos) << host.errors[0];
    EXPECT_NE(host.errors[0].find("アクセスが拒否されました。 (5)"), std::string::npos) << host.errors[0];
  }
}

TEST_F(StoreFailureFormTest, TheMessageIsInTheCaptionsLanguageAndInEnglish) {
  const struct {
    const char* locale;
    bool japanese;
  } cases[] = {{"", true}, {"ja_JP", true}, {"en", false}};
  for (const auto& c : cases) {
    Prepare(path, c.locale);
    const std::string nimbo = folder.File("config/Nimbo");
    const Seen seen = Decode(testing::InChild([&] {
      if (!testing::BecomeUserBoundByModes(folder.Path())) ::_exit(4);
      return Encode(TypeThroughAFault(
          path, [&] { return ::chmod(nimbo.c_str(), 0500) == 0; }, [&] { return ::chmod(nimbo.c_str(), 0700) == 0; }));
    }));
    ASSERT_FALSE(seen.errors.empty()) << c.locale;
    const std::string& message = seen.errors[0];
    const std::string firstLine = message.substr(0, message.find('\n'));
    EXPECT_NE(message.find("could not be stored"), std::string::npos) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EACCES)), std::string::npos) << message;
    if (c.japanese) {
      EXPECT_EQ(firstLine, "'Scall' の設定に失敗しました") << c.locale;
      EXPECT_NE(message.find("保存できませんでした"), std::string::npos) << message;
    } else {
      EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](unsigned char ch) { return ch < 0x80; }))
          << "English alone for English captions:\n" << message;
    }
  }
}

}  // namespace
}  // namespace glasslate
