// glasslate.exe's resources, read back from the built file: the icon
// Explorer, the title bar and the taskbar show, the version information
// from the project's one version, and the manifest that turns on common
// controls 6 and keeps the program system DPI aware.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "pe_resources.h"
#include "version_info.h"

namespace win32_resources {
namespace {

const std::string kExe = GLASSLATE_WIN32_EXE;
const std::string kProjectVersion = GLASSLATE_PROJECT_VERSION;

const std::vector<Resource>& ExeResources() {
  static const std::vector<Resource> resources = ReadResources(kExe);
  return resources;
}

// The one resource of a type and number, or a failure naming it.
const Resource* Find(uint32_t type, uint32_t id) {
  for (const Resource& r : ExeResources())
    if (r.type == type && r.id == id) return &r;
  ADD_FAILURE() << kExe << " has no resource of type " << type << " number " << id;
  return nullptr;
}

uint32_t Le16(const std::vector<uint8_t>& d, size_t at) { return uint32_t(d.at(at)) | uint32_t(d.at(at + 1)) << 8; }

// "1.2.3" as Windows' four numbers, the missing ones 0.
std::array<uint32_t, 4> FourPartVersion(const std::string& text) {
  std::array<uint32_t, 4> out{};
  std::istringstream in(text);
  std::string part;
  for (size_t i = 0; i < out.size() && std::getline(in, part, '.'); ++i) out[i] = uint32_t(std::stoul(part));
  return out;
}

TEST(Win32Resources, TheFirstIconGroupHasEverySizeWithTheLargestAsPng) {
  const std::vector<Resource> groups = OfType(ExeResources(), kIconGroup);
  ASSERT_FALSE(groups.empty()) << kExe << " has no icon";
  // Explorer shows the group with the lowest number: it must be ours.
  const Resource& group = groups.front();
  EXPECT_EQ(group.id, 1u);
  // GRPICONDIR: reserved, type 1 (icons), count, then 14 bytes per image:
  // width (0 for 256), height, ..., size, the number of its RT_ICON.
  ASSERT_GE(group.data.size(), 6u);
  EXPECT_EQ(Le16(group.data, 2), 1u);
  const uint32_t count = Le16(group.data, 4);
  ASSERT_EQ(group.data.size(), 6 + 14 * size_t{count});
  std::set<uint32_t> sizes;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 14 * i;
    const uint32_t width = group.data[entry] ? group.data[entry] : 256;
    const uint32_t height = group.data[entry + 1] ? group.data[entry + 1] : 256;
    EXPECT_EQ(width, height);
    sizes.insert(width);
    const Resource* image = Find(kIcon, Le16(group.data, entry + 12));
    if (!image) continue;
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool isPng = image->data.size() >= png.size() && std::equal(png.begin(), png.end(), image->data.begin());
    EXPECT_EQ(isPng, width == 256) << width << " px";
  }
  EXPECT_EQ(sizes, (std::set<uint32_t>{16, 20, 24, 32, 40, 48, 64, 256}));
}

TEST(Win32Resources, VersionInformationIsTheProjectVersion) {
  const Resource* resource = Find(kVersion, 1);
  ASSERT_NE(resource, nullptr);
  VersionInfo info = ParseVersionInfo(resource->data);
  EXPECT_EQ(info.fileVersion, FourPartVersion(kProjectVersion));
  EXPECT_EQ(info.productVersion, FourPartVersion(kProjectVersion));
  const std::map<std::string, std::string> expected = {
      {"FileVersion", kProjectVersion}, {"ProductVersion", kProjectVersion}, {"ProductName", "Glasslate"},
      {"OriginalFilename", "glasslate.exe"}, {"InternalName", "glasslate"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(info.strings[name], value) << name;
  for (const char* name : {"CompanyName", "FileDescription"}) EXPECT_FALSE(info.strings[name].empty()) << name;
  EXPECT_NE(info.strings["LegalCopyright"].find("MIT"), std::string::npos) << info.strings["LegalCopyright"];
}

TEST(Win32Resources, ManifestAsksForCommonControls6AndSystemDpiAwareness) {
  const Resource* resource = Find(kManifest, 1);
  ASSERT_NE(resource, nullptr);
  const std::string xml(resource->data.begin(), resource->data.end());
  const std::vector<std::pair<const char*, std::regex>> required = {
      // One assemblyIdentity with all three, in any order.
      {"common controls 6", std::regex(R"(<assemblyIdentity(?=[^>]*name="Microsoft\.Windows\.Common-Controls"))"
                                       R"((?=[^>]*version="6\.0\.0\.0")(?=[^>]*publicKeyToken="6595b64144ccf1df"))")},
      {"system DPI aware", std::regex(R"(<dpiAware[^>]*>\s*true\s*</dpiAware>)")},
      {"as invoker", std::regex(R"(<requestedExecutionLevel[^>]*level="asInvoker")")},
  };
  for (const auto& [what, pattern] : required) EXPECT_TRUE(std::regex_search(xml, pattern)) << what << ":\n" << xml;
  // Per-monitor awareness would change the pixels the program draws and measures.
  EXPECT_EQ(xml.find("dpiAwareness"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("PerMonitor"), std::string::npos) << xml;
}

}  // namespace
}  // namespace win32_resources
