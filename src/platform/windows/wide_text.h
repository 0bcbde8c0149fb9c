// UTF-8 (the core's texts) to and from UTF-16 (the wide Win32 calls).
#pragma once

#include <string>

namespace glasslate {

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace glasslate
