// The current user's registry hive as the settings store sees it: keys
// named by paths of key names joined with '\' below the hive's root, each
// key holding named values of a registry type. On Windows it is the real
// HKEY_CURRENT_USER (settings/windows/real_registry.h); elsewhere a
// per-user file (settings/linux/reg_file_registry.h). It lives beside the
// host contract, which hands it to the core, below the store built on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glasslate {

// Registry value types.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;

// A value's type and its bytes exactly as the registry keeps them: texts
// (REG_SZ, REG_EXPAND_SZ) are UTF-16LE, normally with a terminating zero
// character.
struct RegValue {
  uint32_t type = REG_NONE;
  std::vector<uint8_t> data;
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

// Where a change of the stored settings could not be made and why, as the
// backend and the system tell it: `place` is the settings file's path or
// the registry key's full path, `reason` the system's own text for the
// error (in the system's language) or the backend's for a rule of its own.
struct StoreFailure {
  enum class Kind { None, File, RegistryKey };
  Kind kind = Kind::None;
  std::string place;
  std::string reason;
};

// Key paths are relative to the hive's root, e.g. "Software\Nimbo"; key and
// value names compare without regard to ASCII case, as on Windows.
class Registry {
 public:
  virtual ~Registry() = default;

  // True when the key exists afterwards. With `create`, a missing key and
  // its missing parents are created.
  virtual bool OpenKey(const std::string& keyPath, bool create) = 0;
  // Nothing when the key or the value does not exist or cannot be read.
  virtual std::optional<RegValue> ReadValue(const std::string& keyPath, const std::string& name) = 0;
  // Creates or replaces the value in an existing key; false when the key
  // does not exist or the value cannot be written.
  virtual bool WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) = 0;
  // Deletes the key with all its subkeys and values; false when it does not
  // exist or cannot be deleted.
  virtual bool DeleteKeyTree(const std::string& keyPath) = 0;

  // Why the latest operation could not read the stored settings at all (a
  // settings file that is not in the format, for instance), each distinct
  // reason returned once so that a window shown again does not repeat it.
  // Empty when there is nothing new to tell. The real registry has no such
  // reasons.
  virtual std::string TakeNewProblem() { return {}; }

  // Where and why the latest OpenKey with `create`, WriteValue or
  // DeleteKeyTree that returned false failed; Kind::None when the backend
  // cannot tell.
  virtual StoreFailure LastFailure() const { return {}; }
};

}  // namespace glasslate
