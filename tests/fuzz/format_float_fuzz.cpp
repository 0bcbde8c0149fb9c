// FormatFloat("#.#") against a plain reference: the value's 18 significant
// digits as the C library prints them, rounded to one decimal place with
// halves away from zero, no leading zero, no trailing zero, and the empty
// text with no sign for a value that rounds to zero.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/number_text.h"

namespace {

void Require(bool condition, const std::string& what) {
  if (!condition) {
    std::fprintf(stderr, "format_float_fuzz: %s\n", what.c_str());
    std::abort();
  }
}

std::string Reference(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17Le", std::fabs(value));
  // printed: d.ddddddddddddddddde[+-]x, the first digit standing at 10^exponent.
  std::string digits;
  const char* p = printed;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  const long exponent = std::strtol(p + 1, nullptr, 10);
  // Tenths: digits[0 .. exponent + 1] are the value times ten, whole.
  const long kept = exponent + 2;
  std::string tenths;
  for (long i = 0; i < kept; ++i) tenths += i < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
  const bool roundUp = kept >= 0 && kept < static_cast<long>(digits.size()) && digits[static_cast<std::size_t>(kept)] >= '5';
  if (roundUp) {
    long i = static_cast<long>(tenths.size()) - 1;
    for (; i >= 0 && tenths[static_cast<std::size_t>(i)] == '9'; --i) tenths[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++tenths[static_cast<std::size_t>(i)];
    } else {
      tenths.insert(tenths.begin(), '1');
    }
  }
  const std::size_t nonZero = tenths.find_first_not_of('0');
  if (nonZero == std::string::npos) return "";
  tenths.erase(0, nonZero);
  std::string out = value < 0 ? "-" : "";
  out += tenths.substr(0, tenths.size() - 1);
  if (tenths.back() != '0') out += std::string(".") + tenths.back();
  return out;
}

long double Value(FuzzedDataProvider& fuzz) {
  switch (fuzz.ConsumeIntegralInRange(0, 3)) {
    case 0:  // any double, as most measured values are
      return std::bit_cast<double>(fuzz.ConsumeIntegral<uint64_t>());
    case 1: {  // whole hundredths and thousandths: the halves and their neighbours
      const auto whole = fuzz.ConsumeIntegral<int64_t>();
      return static_cast<long double>(whole) / (fuzz.ConsumeBool() ? 100.0L : 1000.0L);
    }
    case 2: {  // a double moved by a few units of the wider type's last place
      const long double near = std::bit_cast<double>(fuzz.ConsumeIntegral<uint64_t>());
      return near + near * std::ldexp(1.0L, -63) * fuzz.ConsumeIntegralInRange(-8, 8);
    }
    default:
      return fuzz.ConsumeFloatingPoint<long double>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider fuzz(data, size);
  while (fuzz.remaining_bytes() > 0) {
    const long double value = Value(fuzz);
    const std::string expected = Reference(value);
    const std::string formatted = glasslate::FormatFloat("#.#", value);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.21Lg", value);
    Require(formatted == expected, std::string(printed) + " formats as '" + formatted + "', expected '" + expected + "'");
  }
  return 0;
}
