/*
 * Serves the registry operations straight from one in-memory tree: a write needs its key to exist
 * already, and a read hands back a copy that later changes to the tree do not touch.
 */
#include "settings/memory_registry.h"

namespace glasslate {

bool MemoryRegistry::OpenKey(const std::string& keyPath, bool create) {
  return create ? tree_.CreateKey(keyPath) : tree_.KeyExists(keyPath);
}

std::optional<RegValue> MemoryRegistry::ReadValue(const std::string& keyPath, const std::string& name) {
  const RegValue* value = tree_.FindValue(keyPath, name);
  if (!value) return std::nullopt;
  return *value;
}

bool MemoryRegistry::WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) {
  return tree_.SetValue(keyPath, name, value);
}

bool MemoryRegistry::DeleteKeyTree(const std::string& keyPath) { return tree_.DeleteKey(keyPath); }

}  // namespace glasslate
