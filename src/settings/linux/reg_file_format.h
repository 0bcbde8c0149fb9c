// The registry-export text format, for the current user's hive only:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Nimbo\Glasslate\setting]
//   "Scall"=hex:66,66,66,66,66,66,f0,3f
//   "locale"="ja_JP"
//
// One [key] section per key, its values below it: "text" for REG_SZ,
// dword:0000002a for REG_DWORD, hex: for REG_BINARY and hex(N): (N the type
// in hex) for every other type, REG_EXPAND_SZ as hex(2): with its UTF-16LE
// bytes. Long hex lists go on over lines that end in '\'. @ names the
// key's unnamed value, ';' starts a comment line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/registry_tree.h"

namespace glasslate {

inline constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kRegFileHive = "HKEY_CURRENT_USER";

// Either the hive the text holds, or the first line that is not in the
// format and what is wrong with it.
struct RegFileParse {
  RegistryTree tree;
  std::size_t problemLine = 0;  // counted from 1
  std::string problem;          // empty when the text parsed
  bool Ok() const { return problem.empty(); }
};

// The file's bytes: UTF-8 (a byte-order mark is skipped) or UTF-16LE with
// its byte-order mark, as the registry editor exports. A file of nothing
// but blanks holds an empty hive.
RegFileParse ParseRegFile(std::string_view bytes);

// The hive as UTF-8 text with '\n' line ends; every key has its section,
// parents before their subkeys. ParseRegFile reads it back unchanged as
// long as every name is WritableName.
std::string FormatRegFile(const RegistryTree& tree);

// A key or value name the format can hold on one line: UTF-8 without
// control characters.
bool WritableName(std::string_view name);

// A key path whose every name is WritableName.
bool WritableKeyPath(std::string_view keyPath);

}  // namespace glasslate
