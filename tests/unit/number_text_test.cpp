/*
 * Pins down how numbers turn into text and back: general and patterned formatting, strict parsing,
 * and the choice of decimal separator. Formatting and parsing both follow one separator set
 * through SetDecimalSeparator, so the fixture puts the point back after each of its tests. Most
 * tests walk a table of cases with non-fatal checks, so one bad entry does not hide the rest.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace glasslate {
namespace {

class NumberTextTest : public ::testing::Test {
 protected:
  // Runs even when a check has failed, so the comma set by one test cannot leak into the next.
  void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_F(NumberTextTest, FloatToStrIsShortestGeneralFormWithFifteenDigits) {
  // Fifteen digits hide binary noise: 0.1 + 0.2 gives 0.3. 1e15 needs sixteen digits and turns to
  // exponent form, as does 0.00001 but not 0.0001.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.025, "1.025"}, {0.3, "0.3"},       {-0.1, "-0.1"},      {0.1 + 0.2, "0.3"},
      {0, "0"},         {3, "3"},           {21.1, "21.1"},      {1.0 / 3, "0.333333333333333"},
      {1e15, "1E15"},   {123456789012345.0, "123456789012345"},  {0.0001, "0.0001"},
      {0.00001, "1E-5"}, {-2.5e-7, "-2.5E-7"}, {1e300, "1E300"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST_F(NumberTextTest, EveryFloatToStrTextReadsBack) {
  for (double v : {1.025, 0.3, -0.1, 1e15, 1e-5, 123.456, -1e-300, 1.7976931348623157e308}) {
    const double back = StrToFloat(FloatToStr(v));
    // The tolerance is relative because fifteen digits can drop a double's last bits.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
  }
}

TEST_F(NumberTextTest, StrToFloatAcceptsNumbers) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1.025", 1.025}, {" 2 ", 2},  {"+3", 3},       {"-0.5", -0.5}, {".5", 0.5},
               {"5.", 5},        {"1e3", 1000}, {"1E-2", 0.01}, {"1e-400", 0}};
  // Underflow is accepted as zero (1e-400), whereas overflow (1e999) is an error.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST_F(NumberTextTest, StrToFloatRejectsNonNumbersWithTheConversionError) {
  for (const char* text : {"", "-", "abc", "1.2.3", "1e", "1,5", "inf", "nan", "1e999", "0x10", "1 2"}) {
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' は浮動小数点数ではありません");
    }
  }
}

TEST_F(NumberTextTest, FormatFloatHashPattern) {
  const struct {
    long double value;
    const char* text;
  } cases[] = {{45, "45"},      {0.26L, ".3"},    {25.8L, "25.8"}, {0.25L, ".3"}, {0.04L, ""},
               {-0.04L, ""},    {-45, "-45"},     {53.13L, "53.1"}, {12345.678L, "12345.7"},
               {0.95L, "1"},    {9.96L, "10"},    {-0.05L, "-.1"}, {0, ""}};
  // The exact tie 0.25 rounds away from zero to .3; a value rounding to zero leaves no text, not
  // even a sign.
  for (const auto& c : cases) EXPECT_EQ(FormatFloat("#.#", c.value), c.text) << static_cast<double>(c.value);
}

TEST_F(NumberTextTest, CommaSeparatorIsUsedBothWays) {
  SetDecimalSeparator(',');
  EXPECT_EQ(FloatToStr(1.025), "1,025");
  EXPECT_EQ(FormatFloat("#.#", 25.84L), "25,8");
  EXPECT_DOUBLE_EQ(StrToFloat("1,1"), 1.1);
  EXPECT_THROW(StrToFloat("1.1"), EConvertError);
}

TEST(DecimalSeparatorFromTest, OneAsciiCharacterOfTheRegionalSettingsElseAPoint) {
  struct Case {
    std::string_view text;
    char separator;
  };
  const Case cases[] = {
      {",", ','},
      {".", '.'},
      {"'", '\''},
      {"", '.'},                          // the settings gave nothing
      {",,", '.'},                        // more than one character
      {"\xD9\xAB", '.'},                  // U+066B ARABIC DECIMAL SEPARATOR
      {"\xE2\x80\xA4", '.'},              // U+2024 ONE DOT LEADER
      {"\xAB", '.'},                      // a byte that is no character
      {std::string_view("\0", 1), '.'},
  };
  // Prints the size because some texts hold a NUL or bytes that are not valid UTF-8.
  for (const Case& c : cases) EXPECT_EQ(DecimalSeparatorFrom(c.text), c.separator) << c.text.size() << " bytes";
}

}  // namespace
}  // namespace glasslate
