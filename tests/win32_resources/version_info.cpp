#include "version_info.h"

#include <algorithm>
#include <stdexcept>

namespace win32_resources {

namespace {

// One node of the tree every part of a version resource is: its length,
// its value's length, whether the value is text, its name (UTF-16), the
// value and the children, each start aligned to 4 bytes.
struct Node {
  std::string key;
  size_t value = 0;  // offset of the value
  size_t valueEnd = 0;
  bool text = false;
  std::vector<Node> children;
};

size_t Align4(size_t at) { return (at + 3) & ~size_t{3}; }

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& data) : data_(data) {}

  uint32_t U16(size_t at) const {
    if (at + 2 > data_.size()) throw std::runtime_error("version resource cut short");
    return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8;
  }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }

  // UTF-16 up to its terminator or `end`; `at` ends past the terminator.
  std::string Text(size_t& at, size_t end) const {
    std::string out;
    for (; at + 2 <= end; at += 2) {
      const uint32_t c = U16(at);
      if (c == 0) {
        at += 2;
        break;
      }
      out += c < 0x80 ? char(c) : '?';
    }
    return out;
  }

  Node Parse(size_t at, size_t limit) const {
    const size_t length = U16(at);
    const size_t end = at + length;
    if (length < 6 || end > limit) throw std::runtime_error("a version node's length does not fit");
    const size_t valueLength = U16(at + 2);
    Node node;
    node.text = U16(at + 4) == 1;
    size_t p = at + 6;
    node.key = Text(p, end);
    node.value = Align4(p);
    // A text value's length counts characters, a binary one's bytes.
    node.valueEnd = std::min(end, node.value + valueLength * (node.text ? 2 : 1));
    for (size_t child = Align4(node.valueEnd); child < end; child = Align4(child + U16(child)))
      node.children.push_back(Parse(child, end));
    return node;
  }

 private:
  const std::vector<uint8_t>& data_;
};

}  // namespace

VersionInfo ParseVersionInfo(const std::vector<uint8_t>& data) {
  const Reader reader(data);
  const Node root = reader.Parse(0, data.size());
  if (root.key != "VS_VERSION_INFO") throw std::runtime_error("not a version resource: " + root.key);
  constexpr uint32_t kFixedSignature = 0xFEEF04BD;
  if (root.valueEnd - root.value < 52 || reader.U32(root.value) != kFixedSignature)
    throw std::runtime_error("no fixed file information");

  VersionInfo info;
  auto version = [&](size_t at) {
    const uint32_t high = reader.U32(at), low = reader.U32(at + 4);
    return std::array<uint32_t, 4>{high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF};
  };
  info.fileVersion = version(root.value + 8);
  info.productVersion = version(root.value + 16);
  for (const Node& block : root.children) {
    if (block.key != "StringFileInfo") continue;
    for (const Node& table : block.children) {
      for (const Node& string : table.children) {
        size_t at = string.value;
        info.strings[string.key] = reader.Text(at, string.valueEnd);
      }
    }
  }
  return info;
}

}  // namespace win32_resources
