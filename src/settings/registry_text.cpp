/*
 * Converts between the UTF-16LE bytes of registry values and UTF-8 text, one code point at a time.
 * Decoding in both public forms runs through DecodeUtf16Le, which always produces text and notes
 * the first bad unit; RegistryText ignores that note, while Utf16LeToUtf8 turns it into a failure.
 * Encoding and validation share NextCodePoint, so a text passes IsValidUtf8 exactly when
 * Utf8ToUtf16Le can convert it.
 */
#include "settings/registry_text.h"

namespace glasslate {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes whole code units; a lone surrogate is replaced, and the index of
// the first one is kept in `firstBad`.
std::string DecodeUtf16Le(std::span<const uint8_t> data, bool stopAtZero, std::optional<std::size_t>& firstBad) {
  std::string out;
  const std::size_t units = data.size() / 2;
  auto unit = [&](std::size_t i) { return static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = unit(i);
    if (u == 0 && stopAtZero) break;
    // A high surrogate counts as half of a pair only when a low one follows within the data;
    // otherwise it falls to the next branch and the following unit is decoded on its own.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      AppendUtf8(out, kReplacement);
      if (!firstBad) firstBad = i;
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// The next code point of well-formed UTF-8 at `pos`, advancing it; nothing
// for a malformed sequence (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length;
  char32_t c;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07u, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // Keeps the continuation bytes read below inside the text when a sequence is cut off at its end.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(pos + i) & 0x3Fu);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. ED A0 80 decodes to D800,
  // a surrogate, and is refused too. The position moves only after this test.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
  pos += length;
  return c;
}

}  // namespace

std::string RegistryText(std::span<const uint8_t> data) {
  std::optional<std::size_t> firstBad;
  return DecodeUtf16Le(data, true, firstBad);
}

std::optional<std::string> Utf16LeToUtf8(std::span<const uint8_t> data, std::size_t* badUnit) {
  std::optional<std::size_t> firstBad;
  std::string text = DecodeUtf16Le(data, false, firstBad);
  // An odd last byte is half a unit: five bytes hold units 0 and 1, so index 2 is reported. A lone
  // surrogate found earlier takes precedence.
  if (!firstBad && data.size() % 2 != 0) firstBad = data.size() / 2;
  if (firstBad) {
    if (badUnit) *badUnit = *firstBad;
    return std::nullopt;
  }
  return text;
}

std::optional<std::vector<uint8_t>> Utf8ToUtf16Le(std::string_view text) {
  std::vector<uint8_t> out;
  // Enough for any input, since a sequence of one to three bytes becomes two bytes and one of four
  // becomes four.
  out.reserve(text.size() * 2);
  const auto put = [&](char32_t u) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = NextCodePoint(text, pos);
    if (!c) return std::nullopt;
    if (*c >= 0x10000) {
      // U+1F600 less 0x10000 is F600, whose upper bits 3D and lower ten bits 200 give D83D DE00.
      put(0xD800 + ((*c - 0x10000) >> 10));
      put(0xDC00 + ((*c - 0x10000) & 0x3FF));
    } else {
      put(*c);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (!NextCodePoint(text, pos)) return false;
  return true;
}

}  // namespace glasslate
