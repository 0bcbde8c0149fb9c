// The settings file's parser and writer on any bytes up to the file limit:
// nothing crashes, and whatever parses is written back as text that parses
// to the same hive and is written again unchanged.
//
// Every input is read in both encodings the reader knows, so that a
// mutation of the text reaches the UTF-16 path as deeply as the UTF-8 one:
// UTF-8 (with or without a byte-order mark) is also read as its UTF-16LE
// form after a byte-order mark, and UTF-16LE with its mark is also read as
// its UTF-8 form. Both readings must agree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/linux/reg_file_format.h"
#include "settings/linux/reg_file_registry.h"
#include "settings/registry_text.h"

namespace {

using glasslate::FormatRegFile;
using glasslate::ParseRegFile;
using glasslate::RegFileParse;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "reg_file_fuzz: %s\n", what);
    std::abort();
  }
}

// The other encoding of the same text, or nothing when the bytes are not
// well-formed in their own.
std::optional<std::string> OtherEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf16Mark)) {
    const auto* units = reinterpret_cast<const uint8_t*>(bytes.data()) + kUtf16Mark.size();
    const auto text = glasslate::Utf16LeToUtf8(std::span(units, bytes.size() - kUtf16Mark.size()));
    // A mark of its own keeps a U+FEFF at the text's start where it is.
    if (!text) return std::nullopt;
    return std::string(kUtf8Mark) + *text;
  }
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  const auto units = glasslate::Utf8ToUtf16Le(bytes);
  if (!units) return std::nullopt;
  return std::string(kUtf16Mark) + std::string(units->begin(), units->end());
}

void CheckWritesBack(const RegFileParse& parse) {
  if (!parse.Ok()) {
    Require(parse.problemLine >= 1, "a refusal names no line");
    Require(parse.tree == glasslate::RegistryTree(), "a refused text yields keys");
    return;
  }
  const std::string written = FormatRegFile(parse.tree);
  // The store refuses to write more than a load reads (deep keys with long
  // names are written with the square of their depth).
  if (written.size() > glasslate::kMaxRegFileSize) return;
  const RegFileParse again = ParseRegFile(written);
  Require(again.Ok(), "the written hive does not parse");
  Require(again.tree == parse.tree, "the written hive parses to another hive");
  Require(FormatRegFile(again.tree) == written, "writing the hive again changes the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > glasslate::kMaxRegFileSize) return -1;  // the store refuses larger files unread
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RegFileParse parse = ParseRegFile(bytes);
  CheckWritesBack(parse);

  if (const auto other = OtherEncoding(bytes)) {
    const RegFileParse otherParse = ParseRegFile(*other);
    Require(otherParse.Ok() == parse.Ok(), "the two encodings of one text are not both read or both refused");
    Require(otherParse.tree == parse.tree, "the two encodings of one text read as different hives");
    Require(otherParse.problemLine == parse.problemLine && otherParse.problem == parse.problem,
            "the two encodings of one text are refused for different reasons");
    CheckWritesBack(otherParse);
  }
  return 0;
}
