/*
 * Keeps keys and values in nested maps filed under folded names, while each entry also holds the
 * spelling it was first given. Paths are split by SplitKeyPath before any walk, so an invalid path
 * fails without touching the tree. Lookups, value changes and deletion reach their key through
 * Find; CreateKey walks by itself because it adds what is missing on the way. Pointers handed out
 * by FindValue point into the tree and last only as long as the value's entry.
 */
#include "settings/registry_tree.h"

namespace glasslate {

std::optional<std::vector<std::string>> SplitKeyPath(std::string_view keyPath) {
  std::vector<std::string> names;
  if (keyPath.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = keyPath.find('\\', start);
    const std::string_view name = keyPath.substr(start, end == std::string_view::npos ? end : end - start);
    // A leading, trailing or doubled separator leaves an empty name here. The depth test runs
    // before the name is added, so 512 names pass and a 513th is refused.
    if (name.empty() || names.size() == kMaxKeyDepth) return std::nullopt;
    names.emplace_back(name);
    if (end == std::string_view::npos) return names;
    start = end + 1;
  }
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

RegistryTree::RegistryTree() : root_(std::make_unique<Key>()) {}

const RegistryTree::Key* RegistryTree::Find(std::string_view keyPath) const {
  const auto names = SplitKeyPath(keyPath);
  if (!names) return nullptr;
  const Key* key = root_.get();
  for (const std::string& name : *names) {
    const auto it = key->subkeys.find(FoldedName(name));
    if (it == key->subkeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

RegistryTree::Key* RegistryTree::Find(std::string_view keyPath) {
  // The cast only takes off the const added for the call, as this overload runs on a non-const
  // tree.
  return const_cast<Key*>(static_cast<const RegistryTree*>(this)->Find(keyPath));
}

bool RegistryTree::CreateKey(std::string_view keyPath, bool* created) {
  if (created) *created = false;
  const auto names = SplitKeyPath(keyPath);
  if (!names) return false;
  Key* key = root_.get();
  for (const std::string& name : *names) {
    // Indexing files an empty pointer under a new name; it is filled at once, because the walks
    // follow child pointers without a null test.
    std::unique_ptr<Key>& child = key->subkeys[FoldedName(name)];
    if (!child) {
      child = std::make_unique<Key>();
      child->name = name;
      if (created) *created = true;
    }
    key = child.get();
  }
  return true;
}

const RegValue* RegistryTree::FindValue(std::string_view keyPath, std::string_view name) const {
  const Key* key = Find(keyPath);
  if (!key) return nullptr;
  const auto it = key->values.find(FoldedName(name));
  return it == key->values.end() ? nullptr : &it->second.value;
}

bool RegistryTree::SetValue(std::string_view keyPath, std::string_view name, RegValue value) {
  Key* key = Find(keyPath);
  if (!key) return false;
  // An entry already filed keeps its name, so writing "SIZE" over "Size" changes the type and data
  // but not the spelling.
  const auto [it, inserted] = key->values.try_emplace(FoldedName(name), NamedValue{std::string(name), {}});
  it->second.value = std::move(value);
  return true;
}

bool RegistryTree::DeleteKey(std::string_view keyPath) {
  const auto names = SplitKeyPath(keyPath);
  if (!names || names->empty()) return false;
  const std::size_t last = names->size() - 1;
  // For "Software\Nimbo" this leaves "Software\", and dropping the separator gives the parent. A
  // single name leaves the empty path, which Find resolves to the root.
  std::string parentPath(keyPath.substr(0, keyPath.size() - (*names)[last].size()));
  if (!parentPath.empty()) parentPath.pop_back();  // the separator
  Key* parent = Find(parentPath);
  return parent && parent->subkeys.erase(FoldedName((*names)[last])) == 1;
}

namespace {
bool SameKeys(const RegistryTree::Key& a, const RegistryTree::Key& b) {
  // Spelling counts here, unlike in lookups. The equal sizes let the loops below advance both maps
  // together with only one end test, and the maps' sorted order pairs the entries.
  if (a.name != b.name || a.subkeys.size() != b.subkeys.size() || a.values.size() != b.values.size()) return false;
  for (auto i = a.values.begin(), j = b.values.begin(); i != a.values.end(); ++i, ++j)
    if (i->first != j->first || i->second.name != j->second.name || i->second.value != j->second.value) return false;
  for (auto i = a.subkeys.begin(), j = b.subkeys.begin(); i != a.subkeys.end(); ++i, ++j)
    if (i->first != j->first || !SameKeys(*i->second, *j->second)) return false;
  return true;
}
}  // namespace

bool operator==(const RegistryTree& a, const RegistryTree& b) { return SameKeys(*a.root_, *b.root_); }

}  // namespace glasslate
