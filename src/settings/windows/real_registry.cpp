/*
 * Reads, writes and deletes settings under HKEY_CURRENT_USER with the wide Win32 calls, converting
 * key paths and value names from UTF-8 on the way. Open fills a Key, whose destructor closes the
 * handle on every return path. Failures come back as false or nullopt, without the system's error
 * code.
 */
#include "settings/windows/real_registry.h"

#include "platform/windows/win32.h"

#include "platform/windows/wide_text.h"

namespace glasslate {

namespace {

// Closes the key when it goes out of scope.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool Open(Key& key, const std::string& keyPath, REGSAM access) {
  const std::wstring path = Utf8ToWide(keyPath);
  return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, key.Out()) == ERROR_SUCCESS;
}

}  // namespace

bool RealRegistry::OpenKey(const std::string& keyPath, bool create) {
  Key key;
  // Without `create` this only tests that the key exists and can be read; the handle closes on
  // return.
  if (!create) return Open(key, keyPath, KEY_READ);
  const std::wstring path = Utf8ToWide(keyPath);
  return RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, key.Out(), nullptr) == ERROR_SUCCESS;
}

std::optional<RegValue> RealRegistry::ReadValue(const std::string& keyPath, const std::string& name) {
  Key key;
  if (!Open(key, keyPath, KEY_QUERY_VALUE)) return std::nullopt;
  const std::wstring valueName = Utf8ToWide(name);
  RegValue value;
  DWORD type = 0, size = 0;
  // With no buffer the call succeeds and gives just the type and the size in bytes.
  LONG status = RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &size);
  // The value may grow between the two calls: ask again until it fits.
  for (int attempt = 0; status == ERROR_SUCCESS || status == ERROR_MORE_DATA; ++attempt) {
    // Eight reads at most, so a value that keeps growing cannot hold the caller here.
    if (attempt == 8) return std::nullopt;
    value.data.resize(size);
    DWORD got = size;
    status = RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type,
                              value.data.empty() ? nullptr : value.data.data(), &got);
    if (status == ERROR_SUCCESS) {
      value.type = type;
      // The value may also have shrunk since its size was asked: keep only the bytes written.
      value.data.resize(got);
      return value;
    }
    // On ERROR_MORE_DATA `got` holds the size needed: with 10 bytes offered and 24 stored, the
    // next round offers 24.
    size = got;
  }
  return std::nullopt;
}

bool RealRegistry::WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) {
  Key key;
  // Opening does not create: writing under a missing key gives false, so OpenKey with `create` has
  // to come first.
  if (!Open(key, keyPath, KEY_SET_VALUE)) return false;
  const std::wstring valueName = Utf8ToWide(name);
  return RegSetValueExW(key.Get(), valueName.c_str(), 0, value.type,
                        value.data.empty() ? nullptr : value.data.data(),
                        static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

bool RealRegistry::DeleteKeyTree(const std::string& keyPath) {
  const std::wstring path = Utf8ToWide(keyPath);
  // Given a subkey name, RegDeleteTreeW removes the key itself as well.
  return RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace glasslate
