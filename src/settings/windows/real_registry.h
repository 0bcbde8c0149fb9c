// The settings store on Windows: the real HKEY_CURRENT_USER. Each call
// opens the key it needs and closes it again; no handle is held. A change
// that fails keeps the key's full path and the system's message for the
// error, in the user's language, for LastFailure.
#pragma once

#include "platform/registry.h"

namespace glasslate {

class RealRegistry : public Registry {
 public:
  bool OpenKey(const std::string& keyPath, bool create) override;
  std::optional<RegValue> ReadValue(const std::string& keyPath, const std::string& name) override;
  bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) override;
  bool DeleteKeyTree(const std::string& keyPath) override;
  StoreFailure LastFailure() const override { return failure_; }

 private:
  // Records the key and the system's text for `status`; returns false.
  bool Fail(const std::string& keyPath, long status);

  StoreFailure failure_;
};

}  // namespace glasslate
