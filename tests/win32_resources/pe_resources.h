// The resources of a Windows program, read from its file: the resource
// directory the PE headers point at, walked down its three levels (type,
// name, language) to each resource's bytes. What Explorer and the loader
// read, without Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win32_resources {

// Types by their numbers (RT_ICON ... RT_MANIFEST).
constexpr uint32_t kIcon = 3;
constexpr uint32_t kIconGroup = 14;
constexpr uint32_t kVersion = 16;
constexpr uint32_t kManifest = 24;

struct Resource {
  uint32_t type = 0;
  uint32_t id = 0;
  uint32_t language = 0;
  std::vector<uint8_t> data;
};

// The resources with numbers for type and name (ours have no names), in the
// file's order: by type, then by number. Throws std::runtime_error for a
// file that is not a PE image or whose directory points outside it.
std::vector<Resource> ReadResources(const std::string& path);

// The resources of one type.
std::vector<Resource> OfType(const std::vector<Resource>& all, uint32_t type);

}  // namespace win32_resources
