// The number texts of entry fields and labels. All of them use the decimal
// separator of the user's regional settings, read once at start, and none
// depends on the C library's locale.
#pragma once

#include <string>
#include <string_view>

#include "platform/exception.h"

namespace glasslate {

// A text that is not a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Each shell sets it once at start from the user's regional settings.
void SetDecimalSeparator(char separator);
// The separator for the text the regional settings give (UTF-8): that text
// when it is one ASCII character, else '.', which every text here can
// carry.
char DecimalSeparatorFrom(std::string_view localeText);

// General format, at most 15 significant digits, shortest form: 1.025, 0.3,
// -0.1, 1E15, 1E-5.
std::string FloatToStr(double value);

// Optional blanks and sign, digits with at most one separator, an optional
// exponent. Anything else (also "", "-", and values beyond the double range)
// raises EConvertError "'text' は浮動小数点数ではありません".
double StrToFloat(const std::string& text);

// A pattern of '#' and '0' digit places with an optional separator, as
// "#.#": rounded half away from zero, no thousands separator, no leading
// zero for '#', an empty text with no sign for a value that rounds to zero.
std::string FormatFloat(std::string_view pattern, long double value);

// Plain decimal, as "%i" gives it.
std::string IntToStr(long long value);

}  // namespace glasslate
