/*
 * Loads a whole PE file into memory and follows its headers to the resource tree, copying out each
 * leaf's bytes. Every read goes through Bytes, so a header or entry that points past the end of
 * the file throws instead of reading stray memory. The section table has to be collected before
 * the tree is walked, because both the tree's root and each leaf's data are given as addresses in
 * the loaded image, which FileOffset turns into file positions.
 */
#include "pe_resources.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace win32_resources {

namespace {

constexpr uint32_t kHighBit = 0x80000000u;

// Little-endian reads that check every offset against the file's length.
class Bytes {
 public:
  explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}

  uint32_t U16(size_t at) const {
    Check(at, 2);
    return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8;
  }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::vector<uint8_t> Slice(size_t at, size_t n) const {
    Check(at, n);
    return {data_.begin() + long(at), data_.begin() + long(at + n)};
  }

 private:
  // Compares by subtraction once `at` is known to be within the file, so a huge `n` cannot wrap
  // around and pass.
  void Check(size_t at, size_t n) const {
    if (at > data_.size() || n > data_.size() - at) throw std::runtime_error("read past the end of the file");
  }
  std::vector<uint8_t> data_;
};

struct Section {
  uint32_t address, size, fileOffset;
};

// Where in the file an address of the loaded image lies.
size_t FileOffset(const std::vector<Section>& sections, uint32_t rva) {
  // With a section at address 0x1000, size 0x200 and file offset 0x400, address 0x1010 gives
  // 0x410, while 0x1200 is already outside it.
  for (const Section& s : sections)
    if (rva >= s.address && rva - s.address < s.size) return s.fileOffset + (rva - s.address);
  throw std::runtime_error("an address outside every section");
}

}  // namespace

std::vector<Resource> ReadResources(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  const Bytes file(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));

  if (file.U16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
  const size_t pe = file.U32(0x3C);
  if (file.U32(pe) != 0x00004550) throw std::runtime_error("no PE signature");
  const size_t coff = pe + 4;
  const uint32_t sectionCount = file.U16(coff + 2);
  const size_t optional = coff + 20;
  const size_t optionalSize = file.U16(coff + 16);
  // The data directories follow the fields that differ in PE32 and PE32+.
  const uint32_t magic = file.U16(optional);
  if (magic != 0x10B && magic != 0x20B) throw std::runtime_error("unknown optional header");
  const size_t directories = optional + (magic == 0x20B ? 112 : 96);
  const uint32_t directoryCount = file.U32(directories - 4);
  constexpr uint32_t kResourceDirectory = 2;
  // A count of 2 covers only directories 0 and 1, so the file has no resource entry and the result
  // is empty, not an error.
  if (directoryCount <= kResourceDirectory) return {};
  const uint32_t resourceRva = file.U32(directories + 8 * kResourceDirectory);
  if (resourceRva == 0) return {};

  std::vector<Section> sections;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const size_t s = optional + optionalSize + 40 * i;
    // The size taken is that of the section's data in the file, so an address in a part that
    // exists only in memory is refused.
    sections.push_back({file.U32(s + 12), file.U32(s + 16), file.U32(s + 20)});
  }
  const size_t root = FileOffset(sections, resourceRva);

  // One level's entries: (number, offset from the root); named ones skipped.
  auto entries = [&](size_t directory) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    const uint32_t named = file.U16(directory + 12);
    const uint32_t numbered = file.U16(directory + 14);
    // Named entries come first: with 2 named and 3 numbered, the loop runs from 2 to 4 and starts
    // at directory + 32.
    for (uint32_t i = named; i < named + numbered; ++i) {
      const size_t entry = directory + 16 + 8 * i;
      out.emplace_back(file.U32(entry), file.U32(entry + 4));
    }
    return out;
  };
  auto subdirectory = [&](uint32_t offset) {
    if (!(offset & kHighBit)) throw std::runtime_error("a resource where a directory should be");
    return root + (offset & ~kHighBit);
  };

  std::vector<Resource> resources;
  for (auto [type, typeOffset] : entries(root)) {
    for (auto [id, idOffset] : entries(subdirectory(typeOffset))) {
      for (auto [language, dataOffset] : entries(subdirectory(idOffset))) {
        if (dataOffset & kHighBit) throw std::runtime_error("a fourth directory level");
        const size_t leaf = root + dataOffset;
        // Unlike the offsets above it, a leaf's first field is an image address, so it is mapped
        // through the sections instead of added to the root.
        resources.push_back(
            {type, id, language, file.Slice(FileOffset(sections, file.U32(leaf)), file.U32(leaf + 4))});
      }
    }
  }
  return resources;
}

std::vector<Resource> OfType(const std::vector<Resource>& all, uint32_t type) {
  std::vector<Resource> out;
  for (const Resource& r : all)
    if (r.type == type) out.push_back(r);
  return out;
}

}  // namespace win32_resources
