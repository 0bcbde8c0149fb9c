/*
 * Converts between the text of a registry export file and a RegistryTree. Reading first settles
 * the encoding, then cuts the text into lines and fills the tree section by section; the first
 * problem ends the run and yields an empty tree with a line number and a reason. Writing walks the
 * tree recursively and picks for each value the most readable form that still keeps its bytes,
 * falling back to hex lists. The name checks at the end tell which names the written form can
 * carry, so they belong before a name enters a tree that will be formatted.
 */
#include "settings/linux/reg_file_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "settings/registry_text.h"
#include "settings/registry_tree.h"

namespace glasslate {

namespace {

constexpr std::size_t kHexLineWidth = 80;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only `s` is folded, so `prefix` must already be in the form FoldedName gives.
bool StartsWithFolded(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && FoldedName(s.substr(0, prefix.size())) == prefix;
}

// Unlike the parser's line check this also counts a tab as a control character. The cast matters
// where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative and compare below
// 0x20.
bool HasControlCharacter(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to `maxDigits` hex digits and nothing else.
std::optional<uint32_t> ParseHexNumber(std::string_view s, std::size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  uint32_t n = 0;
  for (const char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // Each digit shifts the earlier ones up four bits: "3f" gives 3, then 3 * 16 + 15 = 63. More
    // than 8 digits would push the first ones out of the 32 bits, so callers pass at most 8 as the
    // limit.
    n = n << 4 | static_cast<uint32_t>(d);
  }
  return n;
}

// Why parsing stopped. The checks return an empty optional for success, so a caller passes a
// problem on with `if (auto p = ...) return p;`.
struct Problem {
  std::string what;
};

// The parser's position: the text cut into lines, the current one.
class Parser {
 public:
  // The lines are views into `text`, which must outlive the parser. An empty text still yields one
  // empty line, so lines_[0] exists.
  explicit Parser(std::string_view text) {
    // A last line end closes the last line; it does not start another.
    for (std::size_t start = 0; start < text.size() || lines_.empty();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
  }

  RegFileParse Run() {
    RegFileParse result;
    std::optional<Problem> problem = Check(result.tree);
    if (problem) {
      // Drops the keys read before the problem, so that a caller cannot take half a file for the
      // whole.
      result.tree = RegistryTree();
      // current_ counts from zero and also moves over continued hex lines, so the number names the
      // very line that failed.
      result.problemLine = current_ + 1;
      result.problem = std::move(problem->what);
    }
    return result;
  }

 private:
  std::optional<Problem> CheckLine(std::string_view line) const {
    if (!IsValidUtf8(line)) return Problem{"this line is not UTF-8 text"};
    for (const char c : line)
      if (c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F))
        return Problem{"this line holds a control character (is this a binary file?)"};
    return std::nullopt;
  }

  std::optional<Problem> Check(RegistryTree& tree) {
    bool blank = true;
    for (const std::string_view line : lines_) blank = blank && Trim(line).empty();
    // An empty or all-blank file counts as an empty tree, not as a missing header.
    if (blank) return std::nullopt;

    if (auto p = CheckLine(lines_[0])) return p;
    if (Trim(lines_[0]) != kRegFileHeader)
      return Problem{"the first line is not \"" + std::string(kRegFileHeader) + "\""};

    std::optional<std::string> key;  // none before the first section
    for (current_ = 1; current_ < lines_.size(); ++current_) {
      if (auto p = CheckLine(lines_[current_])) return p;
      const std::string_view line = Trim(lines_[current_]);
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        std::string path;
        if (auto p = SectionPath(line, path)) return p;
        // The key is created at its section line, so a key without values is kept too.
        if (!tree.CreateKey(path))
          return Problem{"the key path has an empty key name or is nested deeper than " +
                         std::to_string(kMaxKeyDepth) + " keys"};
        key = std::move(path);
      } else if (line.front() == '"' || line.front() == '@') {
        if (!key) return Problem{"a value comes before the first [key] line"};
        if (auto p = Value(line, tree, *key)) return p;
      } else {
        return Problem{"this line is neither a [key] line nor a \"name\"=value line"};
      }
    }
    return std::nullopt;
  }

  // The key path of a [key] line, below the hive's root.
  static std::optional<Problem> SectionPath(std::string_view line, std::string& path) {
    // A lone "[" fails here, so the line has at least two characters and the length below cannot
    // wrap around. Only the last ']' closes the path; a key name may contain others.
    if (line.back() != ']') return Problem{"a [key] line does not end with ']'"};
    std::string_view inner = line.substr(1, line.size() - 2);
    if (!inner.empty() && inner.front() == '-')
      return Problem{"[-key] lines delete keys on import; a stored file holds none"};
    // The character after the hive's name must be a backslash, or a longer name that merely begins
    // the same way would pass.
    if (!StartsWithFolded(inner, FoldedName(kRegFileHive)) ||
        (inner.size() > kRegFileHive.size() && inner[kRegFileHive.size()] != '\\'))
      return Problem{"only keys of " + std::string(kRegFileHive) + " belong in this file"};
    if (inner.size() == kRegFileHive.size() + 1) return Problem{"the key path ends in '\\'"};
    // For the hive alone there is no backslash to remove; the minimum keeps the cut within the
    // view and leaves an empty path, which means the root.
    inner.remove_prefix(std::min(inner.size(), kRegFileHive.size() + 1));
    path = inner;
    return std::nullopt;
  }

  // A quoted text starting at s[0] == '"', with \\ and \" escaped; `rest` is
  // what follows the closing quote.
  static std::optional<Problem> Quoted(std::string_view s, std::string& text, std::string_view& rest) {
    text.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (s[i] == '"') {
        rest = s.substr(i + 1);
        return std::nullopt;
      }
      if (s[i] == '\\') {
        // Only these two escapes exist. A backslash as the last character of the line fails as
        // well, before s[i + 1] would read past the end.
        if (i + 1 == s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
          return Problem{"a backslash in a quoted text must be written \\\\"};
        ++i;
      }
      text += s[i];
    }
    return Problem{"a quoted text is not closed"};
  }

  // Hex byte values separated by commas, going on over lines that end in
  // '\\'.
  std::optional<Problem> HexList(std::string_view s, std::vector<uint8_t>& bytes) {
    // The pieces are joined before they are split at commas: "01,02,\" followed by "  03" becomes
    // "01,02,03".
    std::string joined;
    s = Trim(s);
    while (!s.empty() && s.back() == '\\') {
      joined += s.substr(0, s.size() - 1);
      if (current_ + 1 == lines_.size()) return Problem{"the file ends inside a continued hex list"};
      // Moves the shared position, so the loop in Check goes on after the last continued line
      // instead of reading it as a line of its own.
      ++current_;
      if (auto p = CheckLine(lines_[current_])) return p;
      s = Trim(lines_[current_]);
    }
    joined += s;
    bytes.clear();
    // No bytes at all is a valid value with empty data.
    if (Trim(joined).empty()) return std::nullopt;
    // `<=` gives a list ending in a comma one more, empty piece, which is then refused: in "01,"
    // the second piece starts at 3, the length of the text.
    for (std::size_t start = 0; start <= joined.size();) {
      std::size_t end = joined.find(',', start);
      if (end == std::string::npos) end = joined.size();
      // Exactly two digits, so that a line cut short in a byte is caught.
      const std::string_view digits = Trim(std::string_view(joined).substr(start, end - start));
      const auto byte = digits.size() == 2 ? ParseHexNumber(digits, 2) : std::nullopt;
      if (!byte) return Problem{"a hex list holds something other than two-digit byte values like 3f"};
      bytes.push_back(static_cast<uint8_t>(*byte));
      start = end + 1;
    }
    return std::nullopt;
  }

  // Reads one name=value line into `key`. '@' leaves the name empty, which is how the tree holds a
  // key's default value. The form after '=' decides the type, and the tree is changed only once
  // the whole value has been read.
  std::optional<Problem> Value(std::string_view line, RegistryTree& tree, const std::string& key) {
    std::string name;
    std::string_view rest;
    if (line.front() == '@') {
      rest = line.substr(1);
    } else if (auto p = Quoted(line, name, rest)) {
      return p;
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=') return Problem{"a value name is not followed by '='"};
    rest = Trim(rest.substr(1));

    RegValue value;
    if (!rest.empty() && rest.front() == '"') {
      std::string text;
      std::string_view after;
      if (auto p = Quoted(rest, text, after)) return p;
      if (!Trim(after).empty()) return Problem{"something follows the quoted text"};
      auto data = Utf8ToUtf16Le(text);
      if (!data) return Problem{"this line is not UTF-8 text"};
      // Quoted texts carry no terminator in the file, so the UTF-16 zero character is added here;
      // QuotableText takes it off again when writing.
      data->push_back(0);
      data->push_back(0);
      value = {REG_SZ, std::move(*data)};
    } else if (StartsWithFolded(rest, "dword:")) {
      const auto number = ParseHexNumber(rest.substr(6), 8);
      if (!number) return Problem{"a dword: value must be 1 to 8 hex digits"};
      value.type = REG_DWORD;
      // Lowest byte first, as the registry keeps it: dword:00000102 is stored as 02 01 00 00.
      for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<uint8_t>(*number >> (8 * i)));
    } else if (StartsWithFolded(rest, "hex")) {
      rest.remove_prefix(3);
      value.type = REG_BINARY;
      if (!rest.empty() && rest.front() == '(') {
        const std::size_t close = rest.find(')');
        // Without a ')' the number is not parsed at all, since `close` would not be a usable
        // length. In "(2):" `close` is 2, so one digit is taken from position 1.
        const auto type = close == std::string_view::npos ? std::nullopt : ParseHexNumber(rest.substr(1, close - 1), 8);
        if (!type) return Problem{"hex( must give the value type in 1 to 8 hex digits and ')'"};
        value.type = *type;
        rest.remove_prefix(close + 1);
      }
      if (rest.empty() || rest.front() != ':') return Problem{"a hex value needs ':' before its bytes"};
      if (auto p = HexList(rest.substr(1), value.data)) return p;
    } else if (rest == "-") {
      return Problem{"=- deletes a value on import; a stored file holds none"};
    } else {
      return Problem{"a value must be a \"quoted text\", dword:, hex: or hex(type):"};
    }
    tree.SetValue(key, name, std::move(value));
    return std::nullopt;
  }

  // Views into the text given to the constructor, without line ends.
  std::vector<std::string_view> lines_;
  // Index of the line being read, from zero; Check and HexList both advance it.
  std::size_t current_ = 0;
};

// The reverse of Quoted. Control characters pass through unchanged, and a line end would split the
// line, so texts go through QuotableText first and names should satisfy WritableName.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A REG_SZ goes in quotes when it is one terminated text the quotes can
// hold; otherwise its bytes are kept as hex(1).
std::optional<std::string> QuotableText(const RegValue& value) {
  const std::size_t n = value.data.size();
  // Two zero bytes at an even length are the terminator; a text of just those two is the empty
  // text and is still quoted.
  if (value.type != REG_SZ || n < 2 || n % 2 != 0 || value.data[n - 2] != 0 || value.data[n - 1] != 0)
    return std::nullopt;
  auto text = Utf16LeToUtf8(std::span(value.data).first(n - 2));
  // Invalid UTF-16 and zero characters inside the text also end up as hex, because quotes could
  // not give the same bytes back.
  if (!text || HasControlCharacter(*text)) return std::nullopt;
  return text;
}

std::string HexByte(uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// `line` comes in holding the name and the type prefix. The first byte stays on that line whatever
// its length, so a long name can exceed the width; later breaks fall only between bytes, after the
// comma.
void AppendHex(std::string& out, std::string line, const std::vector<uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string piece = HexByte(bytes[i]);
    if (i + 1 < bytes.size()) piece += ',';
    // Leave room for the '\' that continues the line.
    if (i > 0 && line.size() + piece.size() + 1 > kHexLineWidth) {
      out += line + "\\\n";
      line = "  ";
    }
    line += piece;
  }
  out += line + "\n";
}

void AppendValue(std::string& out, const RegistryTree::NamedValue& named) {
  const std::string name = (named.name.empty() ? "@" : Quote(named.name)) + "=";
  const RegValue& value = named.value;
  if (const auto text = QuotableText(value)) {
    out += name + Quote(*text) + "\n";
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    std::string digits;
    // Highest byte first, the reverse of the stored order: 02 01 00 00 is written as 00000102. A
    // REG_DWORD of another length takes the hex form below, which keeps its bytes as they are.
    for (std::size_t i = 4; i-- > 0;) digits += HexByte(value.data[i]);
    out += name + "dword:" + digits + "\n";
  } else if (value.type == REG_BINARY) {
    AppendHex(out, name + "hex:", value.data);
  } else {
    // Eight characters hold any 32-bit number in hex. to_chars writes no terminating zero, so the
    // string is built up to the end it returns.
    char type[8];
    const auto end = std::to_chars(std::begin(type), std::end(type), value.type, 16).ptr;
    AppendHex(out, name + "hex(" + std::string(type, end) + "):", value.data);
  }
}

void AppendKey(std::string& out, const RegistryTree::Key& key, const std::string& path, bool isRoot) {
  // The root gets a section only when it has values of its own; other keys get one even when
  // empty, or they would be lost on the next read.
  if (!isRoot || !key.values.empty()) {
    out += "[" + path + "]\n";
    for (const auto& [folded, named] : key.values) AppendValue(out, named);
    out += "\n";
  }
  for (const auto& [folded, subkey] : key.subkeys) AppendKey(out, *subkey, path + "\\" + subkey->name, false);
}

}  // namespace

RegFileParse ParseRegFile(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    const auto* units = reinterpret_cast<const uint8_t*>(bytes.data()) + 2;
    const std::span<const uint8_t> data(units, bytes.size() - 2);
    // Counted in 16-bit units after the byte order mark, which is why the loop below looks at the
    // bytes 2 * i and 2 * i + 1 to count line ends before the bad unit.
    std::size_t badUnit = 0;
    const auto text = Utf16LeToUtf8(data, &badUnit);
    if (!text) {
      RegFileParse result;
      result.problemLine = 1;
      for (std::size_t i = 0; i < badUnit; ++i)
        if (data[2 * i] == '\n' && data[2 * i + 1] == 0) ++result.problemLine;
      result.problem = "this line is not UTF-16 text, though the file starts as UTF-16";
      return result;
    }
    // The parser's views point into `text`, which lives until the result has been returned.
    return Parser(*text).Run();
  }
  // The UTF-8 mark is optional and must go, or it would become part of the first line and the
  // header would not match.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return Parser(bytes).Run();
}

std::string FormatRegFile(const RegistryTree& tree) {
  std::string out = std::string(kRegFileHeader) + "\n\n";
  AppendKey(out, tree.Root(), std::string(kRegFileHive), true);
  return out;
}

// An empty name passes; as a value name it is written as '@'.
bool WritableName(std::string_view name) { return IsValidUtf8(name) && !HasControlCharacter(name); }

bool WritableKeyPath(std::string_view keyPath) {
  const auto names = SplitKeyPath(keyPath);
  // A path that cannot be split into key names is not writable either.
  if (!names) return false;
  for (const std::string& name : *names)
    if (!WritableName(name)) return false;
  return true;
}

}  // namespace glasslate
