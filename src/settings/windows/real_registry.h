// The settings store on Windows: the real HKEY_CURRENT_USER. Each call
// opens the key it needs and closes it again; no handle is held.
#pragma once

#include "settings/registry.h"

namespace glasslate {

class RealRegistry : public Registry {
 public:
  bool OpenKey(const std::string& keyPath, bool create) override;
  std::optional<RegValue> ReadValue(const std::string& keyPath, const std::string& name) override;
  bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) override;
  bool DeleteKeyTree(const std::string& keyPath) override;
};

}  // namespace glasslate
