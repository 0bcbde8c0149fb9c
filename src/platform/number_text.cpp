/*
 * Converts numbers to text and back, with one decimal separator shared by FloatToStr, FormatFloat
 * and StrToFloat, so text written under one separator may not read back under another. Both
 * writers take rounded digits from ToDecimal and lay them out by hand. The reader rewrites its
 * input into the form std::from_chars accepts and leaves the conversion to that. NaN and infinity
 * are written as words, which StrToFloat rejects with EConvertError.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace glasslate {

namespace {

// FormatFloat's pattern marks its point with '.' whatever this holds.
char g_decimalSeparator = '.';

// A finite non-zero value as decimal digits d0 d1 d2 ... and exponent e,
// value = d0.d1d2... x 10^e, correctly rounded to `significant` digits.
struct Decimal {
  std::vector<int> digits;
  int exponent = 0;
};

// Only |value| is converted, so callers add the sign, and trailing zeros stay: 1234.5 at 15 digits
// gives 1, 2, 3, 4, 5 and ten zeros, with exponent 3.
template <typename Real>
Decimal ToDecimal(Real value, int significant) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           significant - 1);
  Decimal d;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p - '0');
  // std::from_chars accepts a minus but no plus sign, so the '+' of "e+03" is stepped over.
  if (p < res.ptr) std::from_chars(p + 1 + (p[1] == '+'), res.ptr, d.exponent);
  return d;
}

std::string ConversionError(const std::string& text) {
  return "'" + text + "' は浮動小数点数ではありません";
}

}  // namespace

void SetDecimalSeparator(char separator) { g_decimalSeparator = separator; }

char DecimalSeparatorFrom(std::string_view localeText) {
  // A character beyond ASCII takes more than one byte in UTF-8.
  if (localeText.size() != 1) return '.';
  const auto byte = static_cast<unsigned char>(localeText[0]);
  return byte > 0 && byte < 128 ? localeText[0] : '.';
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // Fifteen digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3.
  Decimal d = ToDecimal(value, 15);
  while (d.digits.size() > 1 && d.digits.back() == 0) d.digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // Exponents from -4 to 14 are written out in full: 0.0001 keeps that form, while 0.00001 becomes
  // 1E-5 and 1e15 becomes 1E15.
  if (d.exponent >= 15 || d.exponent < -4) {
    out += static_cast<char>('0' + d.digits[0]);
    if (n > 1) {
      out += g_decimalSeparator;
      for (int i = 1; i < n; ++i) out += static_cast<char>('0' + d.digits[static_cast<size_t>(i)]);
    }
    out += 'E';
    out += std::to_string(d.exponent);
    return out;
  }
  if (d.exponent < 0) {
    out += '0';
    out += g_decimalSeparator;
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    for (int digit : d.digits) out += static_cast<char>('0' + digit);
    return out;
  }
  // Zeros fill the places whose digits were stripped above: 1200 is held as 1, 2 with exponent 3.
  for (int i = 0; i <= d.exponent; ++i) out += static_cast<char>('0' + (i < n ? d.digits[static_cast<size_t>(i)] : 0));
  if (n > d.exponent + 1) {
    out += g_decimalSeparator;
    for (int i = d.exponent + 1; i < n; ++i) out += static_cast<char>('0' + d.digits[static_cast<size_t>(i)]);
  }
  return out;
}

// Spaces and tabs may surround the number, but anything else left over throws. With ',' as the
// separator, "1.5" stops at the point and is rejected.
double StrToFloat(const std::string& text) {
  // Normalise to the grammar std::from_chars reads: [-]digits[.digits][e[-]digits].
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string norm;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') norm += '-';
    ++i;
  }
  size_t mantissaDigits = 0;
  bool separatorSeen = false;
  // Decimal magnitude of the mantissa: the power of ten just above its first
  // non-zero digit (1 for "5", 0 for ".5", -1 for ".05").
  long magnitude = 0;
  bool nonZeroSeen = false;
  for (; i < n; ++i) {
    const char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      ++mantissaDigits;
      if (ch != '0') nonZeroSeen = true;
      if (!separatorSeen && nonZeroSeen) ++magnitude;
      if (separatorSeen && !nonZeroSeen) --magnitude;
      norm += ch;
    } else if (ch == g_decimalSeparator && !separatorSeen) {
      separatorSeen = true;
      norm += '.';
    } else {
      break;
    }
  }
  // Digits on either side of the separator count, so ".5" and "5." pass while "-" and "." throw.
  if (mantissaDigits == 0) throw EConvertError(ConversionError(text));
  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    std::string exp;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') exp += '-';
      ++i;
    }
    size_t expDigits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) exp += text[i];
    if (expDigits == 0) throw EConvertError(ConversionError(text));
    if (expDigits > 6) exp = exp[0] == '-' ? "-999999" : "999999";  // clamp: far beyond any double
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    norm += 'e';
    norm += std::to_string(exponent);
  }
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != n) throw EConvertError(ConversionError(text));

  double value = 0;
  auto res = std::from_chars(norm.data(), norm.data() + norm.size(), value);
  // Overflow and underflow share this code and leave value untouched, so the magnitude tells them
  // apart: "0.001e-400" gives -2 - 400 and reads as zero, while "12e400" gives 2 + 400 and goes on
  // to the overflow test.
  if (res.ec == std::errc::result_out_of_range) {
    // Too small for a double reads as zero; too large is not a number here.
    if (!nonZeroSeen || magnitude + exponent <= 0) return norm[0] == '-' ? -0.0 : 0.0;
    // The 15-digit text of the largest double lies just above it: read it
    // back as the largest double, as every FloatToStr text must read back.
    long double wide = 0;
    auto wideRes = std::from_chars(norm.data(), norm.data() + norm.size(), wide);
    constexpr long double kMax = std::numeric_limits<double>::max();
    // 1.79769313486232E308 is above the largest double by about 2.4e-15 of its size, inside the
    // 1e-14 margin; 1.8E308 is outside it and throws.
    if (wideRes.ec == std::errc() && std::fabs(wide) <= kMax * (1 + 1e-14L))
      return wide < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    throw EConvertError(ConversionError(text));
  }
  if (res.ec != std::errc() || res.ptr != norm.data() + norm.size() || !std::isfinite(value))
    throw EConvertError(ConversionError(text));
  return value;
}

std::string FormatFloat(std::string_view pattern, long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Digit places of the pattern.
  int minInt = 0, minDec = 0, maxDec = 0;
  bool afterPoint = false;
  for (char ch : pattern) {
    if (ch == '.') {
      afterPoint = true;
    } else if (ch == '0' || ch == '#') {
      if (afterPoint) {
        ++maxDec;
        // Ends as the place of the last '0' after the point: "0.0#" gives minDec 1 and maxDec 2.
        if (ch == '0') minDec = maxDec;
      } else if (ch == '0') {
        ++minInt;
      }
    }
  }

  // Digits of |value| up to maxDec decimals, rounded half away from zero
  // on an 18-digit decimal expansion.
  std::vector<int> intDigits, decDigits;
  if (value != 0) {
    Decimal d = ToDecimal(value, 18);
    // For 12.346 under "0.00" the exponent is 1, so keep is 4: 1, 2, 3, 4 are kept, and the 6
    // after them rounds the last up to 5, giving 12.35.
    const int keep = d.exponent + 1 + maxDec;  // digits before the cut
    std::vector<int> kept;
    if (keep >= 0) {
      for (int i = 0; i < keep; ++i)
        kept.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : 0);
      const bool roundUp = keep < static_cast<int>(d.digits.size()) && d.digits[static_cast<size_t>(keep)] >= 5;
      int exponent = d.exponent;
      if (roundUp) {
        int pos = keep - 1;
        while (pos >= 0 && kept[static_cast<size_t>(pos)] == 9) kept[static_cast<size_t>(pos--)] = 0;
        if (pos >= 0) {
          ++kept[static_cast<size_t>(pos)];
        } else {
          // The carry ran off the front: 9.996 to two decimals turns 999 into 1000 with one more
          // integer digit, and 0.6 to none turns an empty list into 1.
          kept.insert(kept.begin(), 1);
          ++exponent;
        }
      }
      // Split into integer and decimal digits: integer part has exponent+1 digits.
      const int intCount = exponent + 1;
      for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
        if (i < intCount) intDigits.push_back(kept[static_cast<size_t>(i)]);
        else decDigits.push_back(kept[static_cast<size_t>(i)]);
      }
      // The first kept digit lies beyond the first decimal place: 0.05 to two decimals keeps only
      // 5 with intCount -1, and the inserted zero makes it 05.
      if (intCount < 0) decDigits.insert(decDigits.begin(), static_cast<size_t>(-intCount), 0);
      while (static_cast<int>(decDigits.size()) > maxDec) decDigits.pop_back();
    }
  }
  while (!intDigits.empty() && intDigits.front() == 0) intDigits.erase(intDigits.begin());
  while (static_cast<int>(decDigits.size()) > minDec && !decDigits.empty() && decDigits.back() == 0)
    decDigits.pop_back();
  bool nonZero = !intDigits.empty();
  for (int digit : decDigits) nonZero = nonZero || digit != 0;

  std::string out;
  // The sign depends on the rounded digits, so -0.4 under "0" gives "0" and not "-0".
  if (value < 0 && nonZero) out += '-';
  for (int i = static_cast<int>(intDigits.size()); i < minInt; ++i) out += '0';
  for (int digit : intDigits) out += static_cast<char>('0' + digit);
  if (!decDigits.empty()) {
    out += g_decimalSeparator;
    for (int digit : decDigits) out += static_cast<char>('0' + digit);
  }
  return out;
}

}  // namespace glasslate
