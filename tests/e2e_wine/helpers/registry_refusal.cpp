// For the tests under Wine: makes the registry refuse the store of the
// factor, or take it again, and reports what the store says then.
//   refuse  puts a volatile product key in the place of the stored one:
//           the system creates no stable subkey below it, so creating
//           "setting" fails as a real store can;
//   accept  removes it; the next store makes the keys anew;
//   store   stores a factor as the program does and prints the error, the
//           failure's place and its reason, one to a line, in UTF-8.
// Exits 0 when done (for "store": when the store failed).
#include "platform/windows/win32.h"

#include <cstdio>
#include <cwchar>

#include "settings/registry_ini_file.h"
#include "settings/windows/real_registry.h"

namespace {

constexpr const wchar_t* kProductKey = L"Software\\Nimbo\\Glasslate";

int Store() {
  glasslate::RealRegistry registry;
  try {
    glasslate::TRegistryIniFile store(registry, "Software\\Nimbo\\Glasslate");
    store.WriteFloat("setting", "Scall", 1.5);
  } catch (const glasslate::ERegistryException& e) {
    const glasslate::StoreFailure failure = registry.LastFailure();
    std::printf("%s\n%s\n%s\n", e.what(), failure.place.c_str(), failure.reason.c_str());
    return failure.kind == glasslate::StoreFailure::Kind::RegistryKey ? 0 : 6;
  }
  return 5;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  if (std::wcscmp(argv[1], L"store") == 0) return Store();
  const LONG gone = RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey);
  if (gone != ERROR_SUCCESS && gone != ERROR_FILE_NOT_FOUND) return 3;
  if (std::wcscmp(argv[1], L"accept") == 0) return 0;
  if (std::wcscmp(argv[1], L"refuse") != 0) return 2;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return 4;
  RegCloseKey(key);
  return 0;
}
