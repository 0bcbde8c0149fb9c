// A version resource (VS_VERSIONINFO) taken apart: the fixed numbers
// Explorer's properties show and the string table's values.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace win32_resources {

struct VersionInfo {
  std::array<uint32_t, 4> fileVersion{};
  std::array<uint32_t, 4> productVersion{};
  // Every string of every StringFileInfo table, by name; characters outside
  // ASCII read as '?'.
  std::map<std::string, std::string> strings;
};

// Throws std::runtime_error for a block that is not a version resource.
VersionInfo ParseVersionInfo(const std::vector<uint8_t>& data);

}  // namespace win32_resources
