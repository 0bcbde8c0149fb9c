/*
 * Reads and changes keys and values under HKEY_CURRENT_USER through the Win32 registry calls, with
 * UTF-8 names converted to wide text on the way in. Each operation opens its own handle or passes
 * a path from the hive's root, so no handle outlives a call. A failed create, write or delete goes
 * through Fail, which stores the reason in failure_; failed reads and plain existence checks leave
 * failure_ as it was.
 */
#include "settings/windows/real_registry.h"

#include "platform/windows/win32.h"

#include <string>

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
  // A copy would close the same handle a second time.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // For one open per object: a second would overwrite the first handle without closing it.
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

LONG Open(Key& key, const std::string& keyPath, REGSAM access) {
  const std::wstring path = Utf8ToWide(keyPath);
  return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, key.Out());
}

// The system's text for a Win32 error code, in the user's language, without
// the line break it ends with; the code itself when there is no text.
std::string SystemMessage(LONG status) {
  // FormatMessageW takes this size in characters, not bytes, and returns 0 when it finds no text,
  // which leaves the message empty. In English, status 5 gives "Access is denied. (5)"; a code
  // without text gives "error" and the number.
  wchar_t text[512];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(status),
                     0, text, static_cast<DWORD>(sizeof text / sizeof text[0]), nullptr);
  std::wstring message(text, length);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  if (message.empty()) return "error " + std::to_string(status);
  return WideToUtf8(message) + " (" + std::to_string(status) + ")";
}

}  // namespace

// Returns false so that callers can write `status == ERROR_SUCCESS || Fail(...)`. A later success
// does not clear failure_.
bool RealRegistry::Fail(const std::string& keyPath, long status) {
  failure_ = {StoreFailure::Kind::RegistryKey, "HKEY_CURRENT_USER\\" + keyPath, SystemMessage(status)};
  return false;
}

bool RealRegistry::OpenKey(const std::string& keyPath, bool create) {
  Key key;
  if (!create) return Open(key, keyPath, KEY_READ) == ERROR_SUCCESS;
  const std::wstring path = Utf8ToWide(keyPath);
  // Opens the key if it exists, else creates it with any missing parents; both count as success.
  const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
  return status == ERROR_SUCCESS || Fail(keyPath, status);
}

std::optional<RegValue> RealRegistry::ReadValue(const std::string& keyPath, const std::string& name) {
  Key key;
  if (Open(key, keyPath, KEY_QUERY_VALUE) != ERROR_SUCCESS) return std::nullopt;
  const std::wstring valueName = Utf8ToWide(name);
  RegValue value;
  DWORD type = 0, size = 0;
  LONG status = RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &size);
  // The value may grow between the two calls: ask again until it fits.
  for (int attempt = 0; status == ERROR_SUCCESS || status == ERROR_MORE_DATA; ++attempt) {
    // Gives up after eight reads, so a value that keeps growing cannot hold the caller here.
    if (attempt == 8) return std::nullopt;
    value.data.resize(size);
    // In: the buffer's size; out: the bytes stored or needed. If 8 bytes have become 12, the call
    // returns ERROR_MORE_DATA with 12 here, and the next pass resizes to that.
    DWORD got = size;
    status = RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type,
                              value.data.empty() ? nullptr : value.data.data(), &got);
    if (status == ERROR_SUCCESS) {
      value.type = type;
      // The value may also have shrunk since its size was asked.
      value.data.resize(got);
      return value;
    }
    size = got;
  }
  return std::nullopt;
}

bool RealRegistry::WriteValue(const std::string& keyPath, const std::string& name, const RegValue& value) {
  Key key;
  // Does not create the key: a missing one fails here.
  if (const LONG status = Open(key, keyPath, KEY_SET_VALUE); status != ERROR_SUCCESS) return Fail(keyPath, status);
  const std::wstring valueName = Utf8ToWide(name);
  // The bytes are stored as given, so a text value must bring its own terminating zero.
  const LONG status = RegSetValueExW(key.Get(), valueName.c_str(), 0, value.type,
                                     value.data.empty() ? nullptr : value.data.data(),
                                     static_cast<DWORD>(value.data.size()));
  return status == ERROR_SUCCESS || Fail(keyPath, status);
}

bool RealRegistry::DeleteKeyTree(const std::string& keyPath) {
  const std::wstring path = Utf8ToWide(keyPath);
  // Given a subkey name, RegDeleteTreeW removes the key itself as well.
  const LONG status = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  // A key that does not exist counts as a failure too.
  return status == ERROR_SUCCESS || Fail(keyPath, status);
}

}  // namespace glasslate
