// A registry hive that lives only as long as the object: for tests, and for
// a program run that should leave nothing behind.
#pragma once

#include "platform/registry.h"
#include "settings/registry_tree.h"

namespace glasslate {

class MemoryRegistry : public Registry {
 public:
  bool OpenKey(const std::string& keyPath, bool create) override;
  std::optional<RegValue> ReadValue(const std::string& keyPath, const std::string& name) override;
  bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) override;
  bool DeleteKeyTree(const std::string& keyPath) override;

  RegistryTree& Tree() { return tree_; }
  const RegistryTree& Tree() const { return tree_; }

 private:
  RegistryTree tree_;
};

}  // namespace glasslate
