// The settings store as the program uses it (TRegistryIniFile over the
// settings file) driven by fuzz bytes: open, read a real or a text, write a
// real, erase a section, on a file whose initial text also comes from the
// fuzz bytes.
//
// Input: two bytes (little-endian) give the length of the initial file
// text, which follows (length 0: no file); the rest chooses the operations.
//
// Each operation runs on the file store and on an in-memory hive that
// refuses the names the file cannot hold; both must give the same result
// or the same error, and each read must follow the type and size rules
// worked out here from the stored bytes. Afterwards the file parses to the
// in-memory hive and no temporary file is left. A file that is not in the
// format is never written: reads give the defaults, writes fail, and the
// bytes stay as they were.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "settings/linux/reg_file_format.h"
#include "settings/linux/reg_file_registry.h"
#include "settings/memory_registry.h"
#include "settings/registry_ini_file.h"
#include "settings/registry_text.h"

namespace {

namespace fs = std::filesystem;
using namespace glasslate;

constexpr int kMaxOperations = 48;

void Require(bool condition, const std::string& what) {
  if (!condition) {
    std::fprintf(stderr, "store_fuzz: %s\n", what.c_str());
    std::abort();
  }
}

// A private folder on a memory file system when there is one, so that the
// store's flushes cost little; removed at exit.
const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string()) +
                          "/glasslate-store-fuzz-XXXXXX";
    Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The in-memory side: refuses, as the file does, to create a key or write a
// value whose name the file cannot hold.
class FileLikeMemoryRegistry : public MemoryRegistry {
 public:
  bool OpenKey(const std::string& keyPath, bool create) override {
    if (create && !WritableKeyPath(keyPath)) return false;
    return MemoryRegistry::OpenKey(keyPath, create);
  }
  bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) override {
    return WritableName(name) && MemoryRegistry::WriteValue(keyPath, name, value);
  }
};

std::string Bits(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
  return text;
}

// An error text as what() shows it: up to a zero byte of a name in it.
std::string Shown(const std::string& text) { return text.substr(0, text.find('\0')); }

// What a read gives: "=" and the result, or "!" and the error text.
template <typename F>
std::string Outcome(F&& operation) {
  try {
    return "=" + operation();
  } catch (const ERegistryException& e) {
    return std::string("!") + e.what();
  }
}

// The rules of a real read, from the stored value.
std::string ExpectedReal(const RegValue* stored, const std::string& name, double defaultValue) {
  if (!stored) return "=" + Bits(defaultValue);
  if (stored->data.size() > 8) return Shown("!'" + name + "' の取得に失敗しました");
  if (stored->type != REG_BINARY || stored->data.size() != 8) return Shown("!'" + name + "' のデータ型が不正です");
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | stored->data[static_cast<std::size_t>(i)];
  return "=" + Bits(std::bit_cast<double>(bits));
}

// The rules of a text read; a well-formed text must come back as the code
// units before the first zero one.
void CheckText(const RegValue* stored, const std::string& name, const std::string& defaultValue,
               const std::string& outcome) {
  if (!stored) return Require(outcome == "=" + defaultValue, "an absent text does not read as the default");
  if (stored->data.empty()) return Require(outcome == "=", "an empty value does not read as the empty text");
  if (stored->type != REG_SZ && stored->type != REG_EXPAND_SZ)
    return Require(outcome == Shown("!'" + name + "' のデータ型が不正です"), "a text of another type: " + outcome);
  Require(outcome.starts_with("="), "a text value raised " + outcome);
  std::vector<uint8_t> units;
  for (std::size_t i = 0; i + 1 < stored->data.size(); i += 2) {
    if (stored->data[i] == 0 && stored->data[i + 1] == 0) break;
    units.insert(units.end(), {stored->data[i], stored->data[i + 1]});
  }
  const std::string text = outcome.substr(1);
  Require(IsValidUtf8(text), "a text read is not UTF-8");
  if (Utf16LeToUtf8(units)) Require(Utf8ToUtf16Le(text) == units, "a text read is not the stored characters");
}

std::string PickName(FuzzedDataProvider& fuzz) {
  static const char* const kNames[] = {"setting", "Scall", "locale", "SCALL", "", "a\tb", "Glasslate", "x\\y"};
  const std::size_t pick = fuzz.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames));
  return pick < std::size(kNames) ? kNames[pick] : fuzz.ConsumeRandomLengthString(12);
}

std::string PickKeyPath(FuzzedDataProvider& fuzz) {
  static const char* const kPaths[] = {"Software\\Nimbo\\Glasslate", "Software\\Nimbo", "", "Software\\\\Nimbo"};
  const std::size_t pick = fuzz.ConsumeIntegralInRange<std::size_t>(0, std::size(kPaths));
  return pick < std::size(kPaths) ? kPaths[pick] : fuzz.ConsumeRandomLengthString(24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::size_t textLength = size >= 2 ? static_cast<std::size_t>(data[0] | data[1] << 8) : 0;
  const std::size_t rest = size >= 2 ? size - 2 : 0;
  if (textLength > rest) textLength = rest;
  const std::string initial(reinterpret_cast<const char*>(data) + 2, textLength);
  FuzzedDataProvider fuzz(data + 2 + textLength, rest - textLength);

  const fs::path path = Folder() / "Nimbo" / "Glasslate.reg";
  std::error_code ignored;
  fs::remove_all(Folder() / "Nimbo", ignored);
  if (!initial.empty()) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << initial;
  }
  RegFileParse parse = ParseRegFile(initial);

  RegFileRegistry file(path.string());
  FileLikeMemoryRegistry memory;
  memory.Tree() = std::move(parse.tree);

  for (int step = 0; step < kMaxOperations && fuzz.remaining_bytes() > 0; ++step) {
    const std::string key = PickKeyPath(fuzz);
    const std::string section = PickName(fuzz);
    const std::string name = PickName(fuzz);
    const std::string sectionPath = key.empty() ? section : key + "\\" + section;
    const double number = std::bit_cast<double>(fuzz.ConsumeIntegral<uint64_t>());
    const std::string defaultText = fuzz.ConsumeRandomLengthString(8);
    TRegistryIniFile onFile(file, key);
    TRegistryIniFile inMemory(memory, key);

    std::string fromFile;
    std::string fromMemory;
    switch (fuzz.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        const auto read = [&](TRegistryIniFile& store) { return Bits(store.ReadFloat(section, name, number)); };
        fromFile = Outcome([&] { return read(onFile); });
        fromMemory = Outcome([&] { return read(inMemory); });
        const std::string expected = parse.Ok() ? ExpectedReal(memory.Tree().FindValue(sectionPath, name), name, number)
                                                : "=" + Bits(number);
        Require(fromFile == expected, "real read " + fromFile + ", expected " + expected);
        break;
      }
      case 1: {
        const auto read = [&](TRegistryIniFile& store) { return store.ReadString(section, name, defaultText); };
        fromFile = Outcome([&] { return read(onFile); });
        fromMemory = Outcome([&] { return read(inMemory); });
        CheckText(parse.Ok() ? memory.Tree().FindValue(sectionPath, name) : nullptr, name, defaultText, fromFile);
        break;
      }
      case 2: {
        const auto write = [&](TRegistryIniFile& store) {
          store.WriteFloat(section, name, number);
          return Bits(store.ReadFloat(section, name, 0));
        };
        fromFile = Outcome([&] { return write(onFile); });
        fromMemory = Outcome([&] { return write(inMemory); });
        if (fromFile.starts_with("=")) Require(fromFile == "=" + Bits(number), "a written real reads back as another");
        if (!parse.Ok())
          Require(fromFile == Shown("!キー " + section + " の作成に失敗しました"), "a write to a broken file: " + fromFile);
        break;
      }
      case 3:
        onFile.EraseSection(section);
        inMemory.EraseSection(section);
        Require(!file.OpenKey(sectionPath, false) || sectionPath.empty() || !parse.Ok(), "an erased section is there");
        break;
      default:
        fromFile = file.OpenKey(sectionPath, false) ? "=open" : "=missing";
        fromMemory = memory.OpenKey(sectionPath, false) ? "=open" : "=missing";
        break;
    }
    if (parse.Ok()) Require(fromFile == fromMemory, "file " + fromFile + ", memory " + fromMemory);
  }

  if (!parse.Ok()) {
    Require(ReadWhole(path) == initial, "a file out of format was written");
    file.ReadValue("Software", "x");
    Require(!file.TakeNewProblem().empty(), "a file out of format is not reported");
  } else if (fs::exists(path)) {
    const RegFileParse stored = ParseRegFile(ReadWhole(path));
    Require(stored.Ok(), "the stored file does not parse: " + stored.problem);
    Require(stored.tree == memory.Tree(), "the stored file holds another hive than the operations made");
  }
  for (const auto& entry : fs::directory_iterator(path.parent_path(), ignored))
    Require(entry.path() == path, "a file is left beside the settings file: " + entry.path().string());
  return 0;
}
