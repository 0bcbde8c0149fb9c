// Registry texts are UTF-16LE; the program's texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glasslate {

// A text value as the program reads it: the characters up to the first
// zero character (or the end); a lone surrogate reads as U+FFFD and an odd
// last byte is ignored.
std::string RegistryText(std::span<const uint8_t> data);

// All of the data as UTF-8, zero characters included; nothing when the data
// is not whole, well-formed UTF-16LE, and then `badUnit` (when given) is the
// index of the first code unit that is not.
std::optional<std::string> Utf16LeToUtf8(std::span<const uint8_t> data, std::size_t* badUnit = nullptr);

// Nothing when the text is not well-formed UTF-8. No terminator is added.
std::optional<std::vector<uint8_t>> Utf8ToUtf16Le(std::string_view text);

bool IsValidUtf8(std::string_view text);

}  // namespace glasslate
