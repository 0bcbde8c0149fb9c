// Settings files as the program reads them, for tests that start it with
// values of their own.
#pragma once

#include <string>

namespace e2e {

// The product key and its "setting" section, holding `values` (lines such
// as "\"Scall\"=hex:...\n").
inline std::string SettingsWith(const std::string& values) {
  return "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\Software\\Nimbo]\n\n"
         "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate]\n\n"
         "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n" +
         values;
}

}  // namespace e2e
