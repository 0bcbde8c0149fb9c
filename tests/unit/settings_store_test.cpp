// GCC 12 at -O3 wrongly reports the vectors inside the tables of cases
// below as maybe uninitialized (its cleanup path for a partly built array).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The settings store's type and size rules over an in-memory hive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "settings/memory_registry.h"
#include "settings/registry_ini_file.h"
#include "settings/registry_text.h"

namespace glasslate {
namespace {

constexpr const char* kKey = "Software\\Nimbo\\Glasslate";
// The stores below are opened on kKey and given "setting" as the section, which leads to this key.
constexpr const char* kSection = "Software\\Nimbo\\Glasslate\\setting";

// Without the terminator it makes the kind of text value a careless writer leaves behind, which
// reading must also accept. The text has to be valid UTF-8.
std::vector<uint8_t> Utf16(const std::string& text, bool terminated = true) {
  auto data = *Utf8ToUtf16Le(text);
  if (terminated) data.insert(data.end(), {0, 0});
  return data;
}

// A hive that can be told to refuse creating keys or writing values.
class RefusingRegistry : public MemoryRegistry {
 public:
  bool OpenKey(const std::string& keyPath, bool create) override {
    // An existing key still opens, so a store opened before the flag is set fails only when it has
    // to create its section.
    if (create && refuseCreate && !Tree().KeyExists(keyPath)) return false;
    return MemoryRegistry::OpenKey(keyPath, create);
  }
  bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) override {
    return !refuseWrite && MemoryRegistry::WriteValue(keyPath, name, value);
  }
  bool refuseCreate = false;
  bool refuseWrite = false;
};

class SettingsStoreTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, RegValue value) {
    // Goes past the refusing methods straight to the tree, so values can be planted in any state
    // of the flags.
    registry.Tree().CreateKey(kSection);
    registry.Tree().SetValue(kSection, name, std::move(value));
  }
  // The error text a read raises, or nothing.
  template <typename F>
  std::optional<std::string> ErrorOf(F&& read) {
    try {
      read();
    } catch (const ERegistryException& e) {
      return e.what();
    }
    return std::nullopt;
  }
  RefusingRegistry registry;
};

TEST_F(SettingsStoreTest, OpenCreatesTheKeyAndItsParentsButNotTheSection) {
  TRegistryIniFile store(registry, kKey);
  // Building the store is enough to create the key; no write is needed.
  EXPECT_TRUE(registry.Tree().KeyExists("Software\\Nimbo\\Glasslate"));
  EXPECT_FALSE(registry.Tree().KeyExists(kSection));
  EXPECT_EQ(store.ReadFloat("setting", "Scall", 1.025), 1.025);
  EXPECT_EQ(store.ReadString("setting", "locale", "ja_JP"), "ja_JP");
  EXPECT_FALSE(registry.Tree().KeyExists(kSection));  // reads create nothing
}

TEST_F(SettingsStoreTest, OpenThatCannotCreateReportsNothingAndReadsDefaults) {
  // Set before the store is built, so opening itself fails. The constructor stays silent and reads
  // then give the caller's default.
  registry.refuseCreate = true;
  TRegistryIniFile store(registry, kKey);
  EXPECT_FALSE(registry.Tree().KeyExists(kKey));
  EXPECT_EQ(store.ReadFloat("setting", "Scall", 2.5), 2.5);
}

TEST_F(SettingsStoreTest, ReadFloatTypeAndSizeRules) {
  const std::string getFailed = "'Scall' の取得に失敗しました";
  const std::string badType = "'Scall' のデータ型が不正です";
  // Size is judged before type. More than 8 bytes fail to be fetched whatever the type; up to 8
  // bytes are fetched and then must be exactly 8 bytes of REG_BINARY. So "1.1", three characters
  // and a terminator in 8 bytes, is a type error, while "1.025" with 12 bytes is a failed fetch.
  const struct {
    const char* what;
    RegValue value;
    std::optional<double> result;  // or the error below
    std::string error;
  } cases[] = {
      {"8-byte binary", {REG_BINARY, {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF0, 0x3F}}, 1.025, ""},
      {"1.1", {REG_BINARY, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F}}, 1.1, ""},
      {"9-byte binary", {REG_BINARY, std::vector<uint8_t>(9, 0)}, std::nullopt, getFailed},
      {"4 KiB binary", {REG_BINARY, std::vector<uint8_t>(4096, 0x3F)}, std::nullopt, getFailed},
      {"4-byte binary", {REG_BINARY, {0, 0, 0x80, 0x3F}}, std::nullopt, badType},
      {"empty binary", {REG_BINARY, {}}, std::nullopt, badType},
      {"text of 8 bytes", {REG_SZ, Utf16("1.1")}, std::nullopt, badType},
      {"text longer than 8 bytes", {REG_SZ, Utf16("1.025")}, std::nullopt, getFailed},
      {"dword", {REG_DWORD, {1, 0, 0, 0}}, std::nullopt, badType},
      {"8 bytes of another type", {11, {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF0, 0x3F}}, std::nullopt, badType},
  };
  for (const auto& c : cases) {
    Put("Scall", c.value);
    TRegistryIniFile store(registry, kKey);
    if (c.result) {
      // The default of 0 matches no expected result, so a read that wrongly fell back to it would
      // be noticed.
      EXPECT_EQ(store.ReadFloat("setting", "Scall", 0), *c.result) << c.what;
    } else {
      EXPECT_EQ(ErrorOf([&] { store.ReadFloat("setting", "Scall", 0); }), c.error) << c.what;
    }
  }
}

TEST_F(SettingsStoreTest, ReadFloatTakesTheBytesAsTheyAre) {
  // The stored bytes are the result, whatever double they make.
  Put("Scall", {REG_BINARY, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}});
  TRegistryIniFile store(registry, kKey);
  // No range check is made, so callers must cope with infinities and NaN as factors.
  EXPECT_EQ(store.ReadFloat("setting", "Scall", 0), std::numeric_limits<double>::infinity());
}

TEST_F(SettingsStoreTest, ReadStringTypeAndSizeRules) {
  const std::string badType = "'locale' のデータ型が不正です";
  // The one possible error is the type, as texts have no size limit like the factor's. A value of
  // no bytes reads as the empty text before its type is looked at. The case with an inner zero
  // passes the length 8 explicitly, since a plain literal would end at that zero. Of an odd number
  // of bytes the last is dropped: 'e', 0, 'n' gives "e".
  const struct {
    const char* what;
    RegValue value;
    std::optional<std::string> result;  // or the type error
  } cases[] = {
      {"text", {REG_SZ, Utf16("ja_JP")}, "ja_JP"},
      {"expandable text, not expanded", {REG_EXPAND_SZ, Utf16("%LANG%")}, "%LANG%"},
      {"up to the first zero", {REG_SZ, Utf16(std::string("en\0ja_JP", 8))}, "en"},
      {"no terminator", {REG_SZ, Utf16("en", false)}, "en"},
      {"odd last byte", {REG_SZ, {'e', 0, 'n'}}, "e"},
      {"not ASCII", {REG_SZ, Utf16("日本語")}, "日本語"},
      {"empty text", {REG_SZ, {}}, ""},
      {"zero-length binary", {REG_BINARY, {}}, ""},
      {"zero-length dword", {REG_DWORD, {}}, ""},
      {"binary", {REG_BINARY, {'j', 0, 'a', 0}}, std::nullopt},
      {"dword", {REG_DWORD, {1, 0, 0, 0}}, std::nullopt},
      {"multi-string", {REG_MULTI_SZ, Utf16("ja_JP")}, std::nullopt},
  };
  for (const auto& c : cases) {
    Put("locale", c.value);
    TRegistryIniFile store(registry, kKey);
    if (c.result) {
      // Reading "default" would mean the value was taken as missing; even an empty value must not
      // do that.
      EXPECT_EQ(store.ReadString("setting", "locale", "default"), *c.result) << c.what;
    } else {
      EXPECT_EQ(ErrorOf([&] { store.ReadString("setting", "locale", "default"); }), badType) << c.what;
    }
  }
}

TEST_F(SettingsStoreTest, NamesCompareWithoutCase) {
  Put("LOCALE", {REG_SZ, Utf16("en")});
  // The case differs at each level: in the key path, in the section and in the value name.
  TRegistryIniFile store(registry, "software\\NIMBO\\glasslate");
  EXPECT_EQ(store.ReadString("Setting", "locale", "ja_JP"), "en");
}

TEST_F(SettingsStoreTest, WriteFloatCreatesTheSectionAndStoresLittleEndianDoubleBytes) {
  {
    // The inner scope ends the store before the tree is checked, so the value must be there once
    // the store is gone.
    TRegistryIniFile store(registry, kKey);
    store.WriteFloat("setting", "Scall", 1.1);
  }
  const RegValue* v = registry.Tree().FindValue(kSection, "Scall");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(*v, (RegValue{REG_BINARY, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F}}));

  // A value of another type is replaced, and reads back.
  Put("Scall", {REG_SZ, Utf16("1.025")});
  TRegistryIniFile store(registry, kKey);
  // The type is replaced along with the bytes; a kept REG_SZ would make the read below fail with a
  // type error.
  store.WriteFloat("setting", "Scall", 1.025);
  EXPECT_EQ(*registry.Tree().FindValue(kSection, "Scall"),
            (RegValue{REG_BINARY, {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF0, 0x3F}}));
  EXPECT_EQ(store.ReadFloat("setting", "Scall", 0), 1.025);
}

TEST_F(SettingsStoreTest, WriteFailuresNameTheSectionOrTheValue) {
  TRegistryIniFile store(registry, kKey);
  // Set after the store is built, so the key itself exists and the refusal hits the section. The
  // message then names the section; once that can be created, the failed write names the value
  // instead.
  registry.refuseCreate = true;
  EXPECT_EQ(ErrorOf([&] { store.WriteFloat("setting", "Scall", 1.1); }), "キー setting の作成に失敗しました");
  registry.refuseCreate = false;
  registry.refuseWrite = true;
  EXPECT_EQ(ErrorOf([&] { store.WriteFloat("setting", "Scall", 1.1); }), "'Scall' の設定に失敗しました");
  // A refused write leaves no empty or partial value behind.
  EXPECT_EQ(registry.Tree().FindValue(kSection, "Scall"), nullptr);
}

TEST_F(SettingsStoreTest, EraseSectionDeletesTheSubtreeAndNeverReports) {
  Put("Scall", {REG_BINARY, std::vector<uint8_t>(8, 0)});
  // A key below the section, to show that the erase takes the whole subtree and not only its
  // values.
  registry.Tree().CreateKey("Software\\Nimbo\\Glasslate\\setting\\deeper");
  registry.Tree().CreateKey("Software\\Nimbo\\Other");
  {
    // Opened one level higher, so the product key is itself a section here, the way Clear needs it
    // to erase the product and keep its neighbours.
    TRegistryIniFile store(registry, "Software\\Nimbo");
    store.EraseSection("Glasslate");
    store.EraseSection("Glasslate");  // already gone: nothing to report
    store.EraseSection("Missing");
  }
  EXPECT_FALSE(registry.Tree().KeyExists(kKey));
  EXPECT_TRUE(registry.Tree().KeyExists("Software\\Nimbo"));
  EXPECT_TRUE(registry.Tree().KeyExists("Software\\Nimbo\\Other"));
}

TEST(RegistryTextTest, Utf16ConversionsAndTheirFaults) {
  // A pair of surrogates is one character; a lone one reads as U+FFFD.
  EXPECT_EQ(RegistryText(*Utf8ToUtf16Le("a\U0001F600b")), "a\U0001F600b");
  // The bytes 0x00, 0xD8 are the code unit 0xD800 with the low byte first, the first half of a
  // pair that 'b' does not complete. RegistryText replaces it and goes on, while Utf16LeToUtf8
  // gives no result for a lone half.
  EXPECT_EQ(RegistryText(std::vector<uint8_t>{'a', 0, 0x00, 0xD8, 'b', 0}), "a\uFFFDb");
  EXPECT_FALSE(Utf16LeToUtf8(std::vector<uint8_t>{'a', 0, 0x00, 0xDC}));
  // A start value no call would give, so the check below proves that the position was really
  // written.
  std::size_t bad = 99;
  EXPECT_FALSE(Utf16LeToUtf8(std::vector<uint8_t>{'a', 0, 'b'}, &bad));  // odd length
  // The position counts 16-bit units, not bytes: 'a' is unit 0 and the half unit 'b' is unit 1,
  // though it stands at byte 2.
  EXPECT_EQ(bad, 1u);
  // Zeros inside the text are kept here; cutting at the first zero is left to reading a registry
  // value.
  EXPECT_EQ(Utf16LeToUtf8(std::vector<uint8_t>{'a', 0, 0, 0, 'b', 0}), std::string("a\0b", 3));
  // Malformed UTF-8: stray continuation, overlong, surrogate, beyond U+10FFFF, cut short.
  for (const char* bad8 : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x81"}) {
    // The conversion and the check must agree on each malformed text, so that a text passing the
    // check can be converted.
    EXPECT_FALSE(Utf8ToUtf16Le(bad8)) << bad8;
    EXPECT_FALSE(IsValidUtf8(bad8)) << bad8;
  }
  // Three UTF-8 bytes become the single unit 0xFF92, stored low byte first.
  EXPECT_EQ(*Utf8ToUtf16Le("\xEF\xBE\x92"), (std::vector<uint8_t>{0x92, 0xFF}));
}

}  // namespace
}  // namespace glasslate
