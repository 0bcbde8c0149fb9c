// StrToFloat on any text, with both decimal separators: a refusal is the
// conversion error naming the text; an accepted text gives a finite number
// whose FloatToStr text is accepted again, reads as the same number within
// its 15 significant digits (exactly, when the text had no more digits than
// that), and is written again unchanged.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/number_text.h"

namespace {

using glasslate::EConvertError;
using glasslate::FloatToStr;
using glasslate::StrToFloat;

void Require(bool condition, const std::string& what) {
  if (!condition) {
    std::fprintf(stderr, "str_to_float_fuzz: %s\n", what.c_str());
    std::abort();
  }
}

// Significant digits of the text's mantissa: leading and trailing zeros do
// not count.
int SignificantDigits(const std::string& text, char separator) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == 'e' || c == 'E') {
      break;
    } else if (c != separator && c != ' ' && c != '\t' && c != '+' && c != '-') {
      break;
    }
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

void Check(const std::string& text, char separator) {
  glasslate::SetDecimalSeparator(separator);
  double value = 0;
  try {
    value = StrToFloat(text);
  } catch (const EConvertError& e) {
    // what() ends at a zero byte of the text.
    const std::string expected = "'" + text + "' は浮動小数点数ではありません";
    Require(std::strcmp(e.what(), expected.c_str()) == 0, std::string("wrong error text: ") + e.what());
    return;
  }
  Require(std::isfinite(value), "an accepted text is not a finite number");
  const std::string written = FloatToStr(value);
  double back = 0;
  try {
    back = StrToFloat(written);
  } catch (const EConvertError&) {
    Require(false, "FloatToStr gave '" + written + "', which StrToFloat refuses");
  }
  Require(FloatToStr(back) == written, "'" + written + "' reads back as " + FloatToStr(back));
  // Half a unit in the 15th digit, and the nearest double to that text.
  Require(std::fabs(back - value) <= std::fabs(value) * 5.2e-15 + DBL_TRUE_MIN,
          "'" + written + "' is further from the number than its digits allow");
  if (SignificantDigits(text, separator) <= 15 && std::fabs(value) >= DBL_MIN && std::fabs(value) < DBL_MAX)
    Require(back == value, "'" + text + "' is written as '" + written + "', which reads as another number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;  // an entry field's text
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(text, '.');
  Check(text, ',');
  return 0;
}
