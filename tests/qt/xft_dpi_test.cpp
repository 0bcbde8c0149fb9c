// Xft.dpi read from the X resource database's text: rounded, 96 when unset
// or absurd, and the same under a locale whose decimal separator is a
// comma as under C.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "comma_locale.h"
#include "shell_qt/desktop_capture/x11_desktop.h"

namespace glasslate {
namespace {

struct DpiCase {
  const char* resources;
  int32_t dpi;
};

const DpiCase kCases[] = {
    {"Xft.dpi:\t143.6\n", 144},
    {"Xft.dpi:\t143.4\n", 143},
    {"Xft.antialias:\t1\nXft.dpi:\t191.5\nXft.hinting:\t1\n", 192},
    {"Xft.dpi: 120", 120},
    {"Xft.dpi:\t+144.0\n", 144},
    {"Xft.dpi:\t96.5e0\n", 97},
    {"", 96},
    {"Xft.hinting:\t1\n", 96},
    {"Xft.dpi:\n", 96},
    {"Xft.dpi:\tlarge\n", 96},
    {"Xft.dpi:\tnan\n", 96},
    {"Xft.dpi:\tinf\n", 96},
    {"Xft.dpi:\t12\n", 96},
    {"Xft.dpi:\t1e300\n", 96},
    {"Xft.dpi:\t-144\n", 96},
    {"Xft.dpi:\tlarge\nXft.dpi:\t110.2\n", 110},
};

TEST(XftDpiTest, ReadsTheResourceRoundedAndFallsBackTo96) {
  for (const DpiCase& c : kCases) EXPECT_EQ(XftDpiOf(c.resources), c.dpi) << c.resources;
}

TEST(XftDpiTest, ACommaLocaleReadsTheSame) {
  const e2e::CommaLocale commaLocale;  // throws, failing the test, when it cannot be made
  const e2e::CommaNumbersInThisProcess comma(commaLocale);
  // The C library now reads numbers with a comma: what a point-reading
  // parser would stumble on.
  ASSERT_EQ(std::strtod("143.6", nullptr), 143.0);
  for (const DpiCase& c : kCases) EXPECT_EQ(XftDpiOf(c.resources), c.dpi) << c.resources;
}

}  // namespace
}  // namespace glasslate
