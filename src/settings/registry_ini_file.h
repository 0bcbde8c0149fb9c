// The settings store over the current user's registry: opened on a key
// path, a section is a subkey of that key and a name is a value in it. Each
// access opens the store, does one or two operations and lets it go; no
// handle is kept between accesses.
#pragma once

#include <string>

#include "platform/exception.h"
#include "platform/registry.h"

namespace glasslate {

// A stored value of the wrong type or size, or one that cannot be written.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistryIniFile {
 public:
  // Opens the key, creating it and any missing parent; a failure is not
  // reported (a later write reports its own).
  TRegistryIniFile(Registry& registry, std::string keyPath);
  TRegistryIniFile(const TRegistryIniFile&) = delete;
  TRegistryIniFile& operator=(const TRegistryIniFile&) = delete;

  // The default when the section or the value does not exist. Otherwise
  // the value must be REG_BINARY of exactly 8 bytes, the double in
  // little-endian byte order. A longer value raises "'name' の取得に失敗しました",
  // any other "'name' のデータ型が不正です".
  double ReadFloat(const std::string& section, const std::string& name, double defaultValue);
  // The default when the section or the value does not exist; a value of
  // zero length, of any type, reads as the empty text. Otherwise the value
  // must be REG_SZ or REG_EXPAND_SZ (not expanded), read up to its first
  // zero character, or "'name' のデータ型が不正です" is raised.
  std::string ReadString(const std::string& section, const std::string& name, const std::string& defaultValue);
  // Creates the section when missing ("キー section の作成に失敗しました" when it
  // cannot), then writes REG_BINARY of 8 bytes ("'name' の設定に失敗しました"
  // when it cannot).
  void WriteFloat(const std::string& section, const std::string& name, double value);
  // Deletes the section with everything in it; a missing section or a
  // failure to delete is not reported.
  void EraseSection(const std::string& section);

 private:
  std::string SectionPath(const std::string& section) const;

  Registry& registry_;
  std::string keyPath_;
};

}  // namespace glasslate
