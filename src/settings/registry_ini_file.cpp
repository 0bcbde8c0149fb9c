/*
 * Turns section and name pairs into registry keys and values, and doubles and texts into typed
 * bytes and back. A read takes whatever the registry returns and falls back to the default when
 * that is nothing, so a store that cannot be read looks like one without the value. A write opens
 * the section's key first, because the registry writes only into an existing key. A value that is
 * present but unsuitable raises ERegistryException instead of yielding the default.
 */
#include "settings/registry_ini_file.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "settings/registry_text.h"

namespace glasslate {

namespace {

std::string GetDataFailed(const std::string& name) { return "'" + name + "' の取得に失敗しました"; }
std::string InvalidType(const std::string& name) { return "'" + name + "' のデータ型が不正です"; }
std::string CreateKeyFailed(const std::string& key) { return "キー " + key + " の作成に失敗しました"; }
std::string SetDataFailed(const std::string& name) { return "'" + name + "' の設定に失敗しました"; }

// The stored form of a double is its IEEE 754 bytes in little-endian order,
// whatever the byte order of the machine reading it.
double DoubleFromLittleEndian(const std::vector<uint8_t>& bytes) {
  uint64_t bits = 0;
  // The lowest byte comes first, so 1.0 is stored as 00 00 00 00 00 00 F0 3F. Eight bytes must be
  // present, which ReadFloat checks before it calls.
  for (std::size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

std::vector<uint8_t> LittleEndianOfDouble(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  std::vector<uint8_t> bytes(sizeof bits);
  for (std::size_t i = 0; i < sizeof bits; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  return bytes;
}

}  // namespace

TRegistryIniFile::TRegistryIniFile(Registry& registry, std::string keyPath)
    : registry_(registry), keyPath_(std::move(keyPath)) {
  registry_.OpenKey(keyPath_, true);
}

std::string TRegistryIniFile::SectionPath(const std::string& section) const {
  // Without a key path the section sits directly below the root; a leading separator would make an
  // empty key name.
  return keyPath_.empty() ? section : keyPath_ + "\\" + section;
}

double TRegistryIniFile::ReadFloat(const std::string& section, const std::string& name, double defaultValue) {
  const auto value = registry_.ReadValue(SectionPath(section), name);
  if (!value) return defaultValue;
  // Size is tested before type: nine bytes of text raise this message, while a four-byte REG_DWORD
  // raises the one about the type.
  if (value->data.size() > sizeof(double)) throw ERegistryException(GetDataFailed(name));
  if (value->type != REG_BINARY || value->data.size() != sizeof(double)) throw ERegistryException(InvalidType(name));
  return DoubleFromLittleEndian(value->data);
}

std::string TRegistryIniFile::ReadString(const std::string& section, const std::string& name,
                                         const std::string& defaultValue) {
  const auto value = registry_.ReadValue(SectionPath(section), name);
  if (!value) return defaultValue;
  // Must stay ahead of the type test, or an empty REG_BINARY would raise.
  if (value->data.empty()) return {};
  if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) throw ERegistryException(InvalidType(name));
  return RegistryText(value->data);
}

void TRegistryIniFile::WriteFloat(const std::string& section, const std::string& name, double value) {
  const std::string sectionPath = SectionPath(section);
  if (!registry_.OpenKey(sectionPath, true)) throw ERegistryException(CreateKeyFailed(section));
  if (!registry_.WriteValue(sectionPath, name, RegValue{REG_BINARY, LittleEndianOfDouble(value)}))
    throw ERegistryException(SetDataFailed(name));
}

void TRegistryIniFile::EraseSection(const std::string& section) { registry_.DeleteKeyTree(SectionPath(section)); }

}  // namespace glasslate
