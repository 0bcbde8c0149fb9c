/*
 * Converts in two passes over the same input: the first call, without a buffer, returns the
 * length, the second fills a string of exactly that size. Passing the input length keeps the
 * terminator out of the count.
 */
#include "platform/windows/wide_text.h"

#include "platform/windows/win32.h"

namespace glasslate {

std::wstring Utf8ToWide(const std::string& text) {
  // The Win32 call fails on a length of 0, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace glasslate
