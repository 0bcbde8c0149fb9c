// The registry-export text format: what is written, what is read, and what
// is refused with its line.
#include "settings/linux/reg_file_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "settings/registry_text.h"

namespace glasslate {
namespace {

using namespace std::string_literals;

// The key lies four names below the root, so a formatted hive also lists its three parents.
constexpr const char* kSection = "Software\\Nimbo\\Glasslate\\setting";

// Gives the text as the bytes of a stored value, low byte first: "en" becomes 65 00 6E 00, then 00
// 00 if terminated. The converted text is dereferenced without a check, so the argument must be
// valid UTF-8.
std::vector<uint8_t> Utf16(const std::string& text, bool terminated = true) {
  auto data = *Utf8ToUtf16Le(text);
  if (terminated) data.insert(data.end(), {0, 0});
  return data;
}

// The text as the registry editor saves it: UTF-16LE after a byte-order mark.
std::string Utf16File(const std::string& text) {
  // No terminator here: a file's text has none, and the parser refuses a zero as a control
  // character.
  const std::vector<uint8_t> units = Utf16(text, false);
  return "\xFF\xFE" + std::string(units.begin(), units.end());
}

// Drops the '\n' of each line. The next line starts one past the '\n' just found, so the text must
// end in one, as the writer's output does.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A hive with a value of every form the writer has.
RegistryTree EveryValueForm() {
  RegistryTree tree;
  // The ']' inside the name would cut the key short in a parser that stopped at the first one.
  const std::string key = "Software\\Nimbo\\Glasslate\\Mixed Key ]x";
  tree.CreateKey(key);
  std::vector<uint8_t> long_binary;
  // 7 is odd, so the first 256 bytes all differ and a lost or swapped byte shows. Larger products
  // wrap: i = 37 gives 259, stored as 3.
  for (int i = 0; i < 300; ++i) long_binary.push_back(static_cast<uint8_t>(i * 7));
  // Several texts could not come back exactly from a quoted line: without a terminator, with a
  // zero or a line break inside, half a surrogate pair, an odd byte count. Literals with zeros
  // inside get an explicit length, as they would otherwise end at the first zero. "multi" ends in
  // two zero units, its own and the one Utf16 adds.
  const std::pair<std::string, RegValue> values[] = {
      {"text", {REG_SZ, Utf16("ja_JP")}},
      {"quotes \"and\" \\backslashes\\", {REG_SZ, Utf16("C:\\Program Files\\\"x\"")}},
      {"日本語", {REG_SZ, Utf16("ﾒｼﾞｬ- \U0001F600")}},
      {"", {REG_SZ, Utf16("unnamed")}},
      {"embedded zero", {REG_SZ, Utf16(std::string("a\0b", 3))}},
      {"unterminated", {REG_SZ, Utf16("abc", false)}},
      {"line break", {REG_SZ, Utf16("a\nb")}},
      {"lone surrogate", {REG_SZ, {0x00, 0xD8, 0, 0}}},
      {"odd text", {REG_SZ, {'a', 0, 0}}},
      {"empty text", {REG_SZ, {}}},
      {"expandable", {REG_EXPAND_SZ, Utf16("%HOME%\\x")}},
      {"multi", {REG_MULTI_SZ, Utf16(std::string("a\0b\0", 4))}},
      {"dword", {REG_DWORD, {0x2A, 0, 0, 0x80}}},
      {"short dword", {REG_DWORD, {1, 2, 3}}},
      {"binary", {REG_BINARY, {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF0, 0x3F}}},
      {"empty binary", {REG_BINARY, {}}},
      {"long binary", {REG_BINARY, long_binary}},
      {"none", {REG_NONE, {1}}},
      {"qword", {11, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {"largest type", {0xFFFFFFFF, {0xAB}}},
  };
  for (const auto& [name, value] : values) tree.SetValue(key, name, value);
  // A key without values must survive the round trip as well.
  tree.CreateKey("Software\\Nimbo\\Glasslate\\setting");
  return tree;
}

TEST(RegFileFormatTest, TheStoredSettingsReadAsTheRegistryEditorWritesThem) {
  RegistryTree tree;
  tree.CreateKey(kSection);
  // Set first but expected second: the order ignores case. By bytes 'S' (0x53) would come before
  // 'l' (0x6C).
  tree.SetValue(kSection, "Scall", {REG_BINARY, {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xF0, 0x3F}});
  tree.SetValue(kSection, "locale", {REG_SZ, Utf16("ja_JP")});
  EXPECT_EQ(FormatRegFile(tree),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Nimbo]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n"
            "\"locale\"=\"ja_JP\"\n"
            "\"Scall\"=hex:66,66,66,66,66,66,f0,3f\n"
            "\n");
  // The header is written even when there is no key.
  EXPECT_EQ(FormatRegFile(RegistryTree()), "Windows Registry Editor Version 5.00\n\n");
}

TEST(RegFileFormatTest, EveryValueFormRoundTripsExactly) {
  const RegistryTree tree = EveryValueForm();
  const std::string text = FormatRegFile(tree);
  const RegFileParse parse = ParseRegFile(text);
  ASSERT_TRUE(parse.Ok()) << parse.problemLine << ": " << parse.problem << "\n" << text;
  EXPECT_TRUE(parse.tree == tree) << text;
  // Writing the parsed tree again must give the same text, so storing an unchanged hive does not
  // alter the file.
  EXPECT_EQ(FormatRegFile(parse.tree), text);

  // The forms a reader of the file expects.
  const auto lines = Lines(text);
  // Compares whole lines; a search in the full text would also accept a form that is just part of
  // a longer line.
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("\"text\"=\"ja_JP\""));
  EXPECT_TRUE(has("@=\"unnamed\""));
  // In the file a backslash precedes each quote and backslash of both name and data, and the C++
  // literal escapes all of that once more.
  EXPECT_TRUE(has("\"quotes \\\"and\\\" \\\\backslashes\\\\\"=\"C:\\\\Program Files\\\\\\\"x\\\"\""));
  EXPECT_TRUE(has("\"日本語\"=\"ﾒｼﾞｬ- \U0001F600\""));
  // The type stands in the brackets and the data follows as raw UTF-16LE: 25,00 is '%', and the
  // last 00,00 is the terminator.
  EXPECT_TRUE(has("\"expandable\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,78,00,00,00"));
  EXPECT_TRUE(has("\"embedded zero\"=hex(1):61,00,00,00,62,00,00,00"));
  // The four bytes are stored low byte first but written as one number: 2A 00 00 80 becomes
  // 8000002a.
  EXPECT_TRUE(has("\"dword\"=dword:8000002a"));
  // Three bytes make no 32-bit number, so the value falls back to the raw list with its type, 4.
  EXPECT_TRUE(has("\"short dword\"=hex(4):01,02,03"));
  EXPECT_TRUE(has("\"empty binary\"=hex:"));
  EXPECT_TRUE(has("\"largest type\"=hex(ffffffff):ab"));
  EXPECT_TRUE(has("[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\Mixed Key ]x]"));
  // Long lists go on over lines of at most 80 characters ending in '\'.
  std::size_t continued = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 80u) << line;
    if (!line.empty() && line.back() == '\\') ++continued;
  }
  // Each byte takes three characters, "xx,", so 300 bytes need at least 900 / 80 = 11 continued
  // lines. Without this check a writer that lost the long value could still pass the width check.
  EXPECT_GE(continued, 300u * 3 / 80);
}

TEST(RegFileFormatTest, ReadsTheRegistryEditorsOwnExports) {
  // Windows line ends, a comment, upper-case digits and prefixes, blanks
  // around the bytes, parents left implicit, a key given twice.
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "; written by hand\r\n"
      "[hkey_current_user\\Software\\Nimbo\\Glasslate\\setting]\r\n"
      "\"Scall\"=HEX:9A,99, 99 ,99,99,\\\r\n"
      "    99,F1,3F\r\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\nimbo\\glasslate\\SETTING]\r\n"
      "\"locale\" = \"en\"\r\n"
      "\"n\"=DWORD:2a\r\n";
  // One key for two section lines: the second differs from the first just in case, so its values
  // must join the same key.
  RegistryTree expected;
  expected.CreateKey(kSection);
  expected.SetValue(kSection, "Scall", {REG_BINARY, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F}});
  expected.SetValue(kSection, "locale", {REG_SZ, Utf16("en")});
  // Fewer than eight digits are filled up with leading zeros: 2a is 0x0000002A, low byte first.
  expected.SetValue(kSection, "n", {REG_DWORD, {0x2A, 0, 0, 0}});

  const RegFileParse utf8 = ParseRegFile(text);
  ASSERT_TRUE(utf8.Ok()) << utf8.problemLine << ": " << utf8.problem;
  EXPECT_TRUE(utf8.tree == expected);
  const RegFileParse withBom = ParseRegFile("\xEF\xBB\xBF" + text);
  EXPECT_TRUE(withBom.Ok() && withBom.tree == expected);
  // The editor itself exports UTF-16LE with a byte-order mark.
  const RegFileParse wide = ParseRegFile(Utf16File(text));
  ASSERT_TRUE(wide.Ok()) << wide.problemLine << ": " << wide.problem;
  EXPECT_TRUE(wide.tree == expected);
}

TEST(RegFileFormatTest, BlankTextIsAnEmptyHive) {
  // The header may be missing if nothing but blanks is there, and the last line needs no line end.
  for (const char* text : {"", "\n\n  \t\n", "Windows Registry Editor Version 5.00", "Windows Registry Editor Version 5.00\n"}) {
    const RegFileParse parse = ParseRegFile(text);
    EXPECT_TRUE(parse.Ok()) << text;
    EXPECT_TRUE(parse.tree == RegistryTree()) << text;
  }
}

TEST(RegFileFormatTest, TextOutOfFormatNamesTheLineAndWhatIsWrong) {
  const std::string header = "Windows Registry Editor Version 5.00\n\n";
  const std::string key = "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n";
  std::string deep = header + "[HKEY_CURRENT_USER";
  // The <= gives one name more than the limit: 513 where the message says 512.
  for (std::size_t i = 0; i <= kMaxKeyDepth; ++i) deep += "\\k";
  deep += "]\n";
  const struct {
    // A std::string, as some texts hold zero bytes. Literals are split after \x7F and \x00 because
    // the hex digits that follow would otherwise join the escape.
    std::string text;
    std::size_t line;
    // A fragment of the message, so the words around it may change.
    const char* says;
  } cases[] = {
      {"garbage\n", 1, "first line"},
      {"REGEDIT4\n\n" + key, 1, "first line"},
      {std::string("\x7F" "ELF\x02\x01\x01", 7), 1, "control character"},
      {header + "\"Scall\"=hex:00\n", 3, "before the first [key]"},
      {header + "[HKEY_LOCAL_MACHINE\\Software]\n", 3, "HKEY_CURRENT_USER"},
      {header + "[HKEY_CURRENT_USERS\\Software]\n", 3, "HKEY_CURRENT_USER"},
      {header + "[HKEY_CURRENT_USER\\Software\n", 3, "does not end with ']'"},
      {header + "[-HKEY_CURRENT_USER\\Software]\n", 3, "delete keys"},
      {header + "[HKEY_CURRENT_USER\\Software\\\\Nimbo]\n", 3, "empty key name"},
      {header + "[HKEY_CURRENT_USER\\]\n", 3, "ends in"},
      {deep, 3, "deeper than 512"},
      {header + key + "Scall=hex:00\n", 4, "neither"},
      {header + key + "\"Scall\"=hex:66,66,66,6\n", 4, "two-digit"},
      {header + key + "\"Scall\"=hex:66,66,\n", 4, "two-digit"},
      {header + key + "\"Scall\"=hex:66,,66\n", 4, "two-digit"},
      {header + key + "\"Scall\"=hex:66,66,\\\n  66,zz\n", 5, "two-digit"},
      {header + key + "\"Scall\"=hex:66,66,\\\n", 4, "ends inside"},
      {header + key + "\"Scall\"=hex(zz):00\n", 4, "hex("},
      {header + key + "\"Scall\"=hex(2:00\n", 4, "hex("},
      {header + key + "\"Scall\"=hex(2)00\n", 4, "':'"},
      {header + key + "\"n\"=dword:123456789\n", 4, "dword"},
      {header + key + "\"n\"=dword:\n", 4, "dword"},
      {header + key + "\"n\"=-\n", 4, "deletes a value"},
      {header + key + "\"n\"=1.025\n", 4, "must be"},
      {header + key + "\"n\"=\n", 4, "must be"},
      {header + key + "\"locale\"=\"ja_JP\n", 4, "not closed"},
      {header + key + "\"locale\"=\"ja\" \"JP\"\n", 4, "follows"},
      {header + key + "\"path\"=\"C:\\temp\"\n", 4, "backslash"},
      {header + key + "\"locale\" \"ja_JP\"\n", 4, "'='"},
      {header + key + "\"locale=\"ja_JP\"\n", 4, "'='"},
      {header + key + "\"Scall\"=hex:66\x00"s + "66\n", 4, "control character"},
      {header + key + "\"locale\"=\"\xFF\xFE\"\n", 4, "not UTF-8"},
      {header + key + "\"locale\"=\"\xE3\x81\"\n", 4, "not UTF-8"},
  };
  for (const auto& c : cases) {
    const RegFileParse parse = ParseRegFile(c.text);
    EXPECT_FALSE(parse.Ok()) << c.text;
    EXPECT_EQ(parse.problemLine, c.line) << c.text << "\n" << parse.problem;
    EXPECT_NE(parse.problem.find(c.says), std::string::npos) << c.text << "\n" << parse.problem;
    // Many cases have a good key line before the fault; what was read up to there must not reach
    // the caller as if it were the whole hive.
    EXPECT_TRUE(parse.tree == RegistryTree()) << "a refused text yields nothing";
  }
}

TEST(RegFileFormatTest, BrokenUtf16NamesItsLine) {
  std::string bytes = Utf16File("Windows Registry Editor Version 5.00\r\n\r\n[");
  // The length is given because the first byte is zero. Low byte first, 00 D8 is the unit D800,
  // which needs a low surrogate after it.
  bytes += std::string("\x00\xD8", 2);  // a lone high surrogate on line 3
  EXPECT_EQ(ParseRegFile(bytes).problemLine, 3u);
  bytes = "\xFF\xFE" "W";  // an odd byte count
  EXPECT_FALSE(ParseRegFile(bytes).Ok());
}

TEST(RegFileFormatTest, DamagedFilesNeverCrashAndWhatParsesWritesBackTheSame) {
  // Cut, flipped, inserted and dropped bytes of a file holding every form.
  const std::string good = FormatRegFile(EveryValueForm());
  // Characters with a meaning in the format, plus a zero. The "- 1" where one is picked leaves out
  // the literal's closing zero, not the one in the middle.
  constexpr char kInserts[] = "\\\"[]@=,:\n\r\x00 ;-(";
  // The fixed seed makes each run damage the file in the same ways, so a failure can be repeated.
  std::mt19937 random(12345);
  int parsed = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    // A cut at position 0 empties the text, and the modulo by its size would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text.resize(at); break;
        case 1: text[at] = static_cast<char>(random() % 256); break;
        case 2: text.insert(at, 1, kInserts[random() % (sizeof kInserts - 1)]); break;
        default: text.erase(at, 1 + random() % 8); break;
      }
    }
    const RegFileParse parse = ParseRegFile(text);
    if (!parse.Ok()) {
      EXPECT_GE(parse.problemLine, 1u);
      continue;
    }
    ++parsed;
    // Trees are compared, not texts: a damaged text may still parse while spelled differently from
    // what the writer produces.
    const RegFileParse again = ParseRegFile(FormatRegFile(parse.tree));
    ASSERT_TRUE(again.Ok()) << again.problem << "\n" << text;
    EXPECT_TRUE(again.tree == parse.tree) << text;
  }
  // Were all damaged texts refused, the round trip above would never have been checked.
  EXPECT_GT(parsed, 0);
}

}  // namespace
}  // namespace glasslate
