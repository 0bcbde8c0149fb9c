// A registry hive held in memory: the keys below one root with their
// values. The in-memory registry and the settings file both keep their
// contents in one of these.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace glasslate {

// The registry's own nesting limit; deeper paths are refused, which also
// bounds every walk over the tree.
constexpr std::size_t kMaxKeyDepth = 512;

// The key names of a path joined with '\'; nothing for a path with an
// empty name in it or deeper than kMaxKeyDepth. The empty path is the root.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view keyPath);

// Names compare without regard to ASCII case; this is the form they are
// filed under.
std::string FoldedName(std::string_view name);

class RegistryTree {
 public:
  struct Key;
  struct NamedValue {
    std::string name;  // as first written
    RegValue value;
  };
  struct Key {
    std::string name;  // as first created
    // Both filed under the folded name, so they list in a stable order.
    std::map<std::string, std::unique_ptr<Key>> subkeys;
    std::map<std::string, NamedValue> values;
  };

  RegistryTree();

  const Key& Root() const { return *root_; }

  bool KeyExists(std::string_view keyPath) const { return Find(keyPath) != nullptr; }
  // Creates the key and any missing parent. False for an invalid path;
  // `created` tells whether anything was added.
  bool CreateKey(std::string_view keyPath, bool* created = nullptr);
  const RegValue* FindValue(std::string_view keyPath, std::string_view name) const;
  // False when the key does not exist.
  bool SetValue(std::string_view keyPath, std::string_view name, RegValue value);
  // False when the key does not exist; the root itself is never deleted.
  bool DeleteKey(std::string_view keyPath);

  friend bool operator==(const RegistryTree& a, const RegistryTree& b);

 private:
  const Key* Find(std::string_view keyPath) const;
  Key* Find(std::string_view keyPath);

  std::unique_ptr<Key> root_;
};

}  // namespace glasslate
