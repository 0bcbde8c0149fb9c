// The stored settings through the real program: the per-user settings file
// sets the factor and the caption language, typing a factor stores it,
// "Clear" erases it and ends the program, and bad input loses nothing.
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "app_fixture.h"
#include "screen_checks.h"
#include "settings_text.h"

namespace e2e {
namespace {

class SettingsTest : public AppFixture {
 protected:
  Rect TickRow() { return InClient(0, 70, 40, 1); }
};

// 1.1 as the 8 bytes of a little-endian double.
const std::string kScall11 = "\"Scall\"=hex:9a,99,99,99,99,99,f1,3f\n";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return text;
}

// Black columns of client row 70 left of x = 40: the upright arm at 0 and
// the base ticks, whose spacing shows the factor (no upright tick lies on
// this row at either factor).
const std::vector<int> kTicksAtDefault = {0, 3, 7, 11, 15, 19, 23, 27, 30, 34, 38};
const std::vector<int> kTicksAt11 = {0, 4, 8, 12, 16, 20, 24, 29, 33, 37};

ScreenCheck TicksAre(const Rect& row, const std::vector<int>& expected) {
  return [row, expected](const ScreenImage& img) {
    const std::vector<int> got = ColumnsOf(img, row, kBlack);
    return got == expected ? std::string() : "ticks on row 70 at " + ListText(got) + ", expected " + ListText(expected);
  };
}

TEST_F(SettingsTest, StoredFactorSetsTheRulerAndTheEntry) {
  StartApp(SettingsWith(kScall11));
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(TickRow(), kTicksAt11)));
  EXPECT_EQ(EditText(toolbar::kEdit1), "1.1");
}

TEST_F(SettingsTest, FirstStartUsesTheDefaultFactorAndCreatesTheProductKey) {
  StartApp();
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(TickRow(), kTicksAtDefault)));
  EXPECT_EQ(EditText(toolbar::kEdit1), "1.025");
  EXPECT_EQ(EditText(toolbar::kEdit2), "0");
  const std::optional<std::string> file = App().ReadSettings();
  ASSERT_TRUE(file) << "no settings file at " << App().SettingsPath();
  EXPECT_NE(Lower(*file).find("[hkey_current_user\\software\\nimbo\\glasslate]"), std::string::npos) << *file;
  EXPECT_EQ(Lower(*file).find("\"scall\""), std::string::npos) << "nothing is stored before a change:\n" << *file;
}

TEST_F(SettingsTest, CaptionsAreJapaneseUnlessAnotherLocaleIsStored) {
  // One start per stored locale, each with a fresh file; the captions of the
  // five mode buttons are compared as pixels.
  auto captions = [&](const std::optional<std::string>& locale) {
    StartApp(locale ? std::optional<std::string>(SettingsWith("\"locale\"=\"" + *locale + "\"\n")) : std::nullopt);
    const ScreenImage strip = SettledImage(InClient(128, 0, 241, toolbar::kHeight));  // RadioButton1..5
    EXPECT_EQ(CloseApp().value_or(ExitStatus{false, -1}).code, 0);
    return strip.Pixels();
  };
  const auto japanese = captions(std::nullopt);
  const auto jaJP = captions("ja_JP");
  const auto english = captions("en");
  const auto upper = captions("JA_JP");
  const auto empty = captions("");
  EXPECT_TRUE(jaJP == japanese) << "\"ja_JP\" gives the Japanese captions, as no locale does";
  EXPECT_TRUE(english != japanese) << "\"en\" keeps the built captions";
  EXPECT_TRUE(upper == english) << "\"JA_JP\" is not \"ja_JP\"";
  EXPECT_TRUE(empty == english) << "an empty locale keeps the built captions";
}

TEST_F(SettingsTest, TypedFactorRedrawsIsStoredAndComesBack) {
  StartApp();
  TypeInto(toolbar::kEdit1, "1.1");
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(TickRow(), kTicksAt11)));
  std::optional<std::string> file;
  ASSERT_TRUE(Eventually("the settings file holds 1.1", [&] {
    file = App().ReadSettings();
    return file && Lower(*file).find(Lower(kScall11)) != std::string::npos;
  })) << (file ? *file : "(no file)");
  ASSERT_EQ(CloseApp().value_or(ExitStatus{false, -1}).code, 0);

  StartApp(*file);
  EXPECT_EQ(EditText(toolbar::kEdit1), "1.1");
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(TickRow(), kTicksAt11)));
}

TEST_F(SettingsTest, ClearErasesTheProductKeyAndEndsTheProgram) {
  StartApp(SettingsWith(kScall11 + "\"locale\"=\"en\"\n"));
  Click(toolbar::kClear);
  const std::optional<ExitStatus> status = WaitForExit();
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  const std::optional<std::string> file = App().ReadSettings();
  ASSERT_TRUE(file);
  EXPECT_EQ(Lower(*file).find("\\glasslate"), std::string::npos) << *file;
  EXPECT_NE(Lower(*file).find("[hkey_current_user\\software\\nimbo]"), std::string::npos)
      << "the maker key stays:\n" << *file;
}

TEST_F(SettingsTest, NonNumberInTheFactorShowsTheErrorAndChangesNothing) {
  StartApp(SettingsWith(kScall11));
  const std::string before = App().ReadSettings().value_or("");
  SelectAllIn(toolbar::kEdit1);
  Input().Key(XK_BackSpace);
  ASSERT_TRUE(ShowsMessageBox());
  DismissMessageBox();
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(TickRow(), kTicksAt11)));
  EXPECT_EQ(App().ReadSettings().value_or(""), before);
  // The next number typed takes effect again.
  TypeInto(toolbar::kEdit1, "2");
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(TickRow(), {0, 7, 15, 22, 30, 37})));
}

TEST_F(SettingsTest, UnreadableFileIsReportedAndNeverOverwritten) {
  const std::string garbage = "this is not a settings file\n\x01\x02\n";
  LaunchApp(garbage);
  ASSERT_TRUE(ShowsMessageBox());
  DismissMessageBox();
  WaitUntilDrawn();  // the window opens all the same
  // A new factor takes effect on the screen; its store fails, is reported,
  // and leaves the file as it was.
  TypeInto(toolbar::kEdit1, "2");
  ASSERT_TRUE(ShowsMessageBox());
  DismissMessageBox();
  EXPECT_TRUE(ScreenShows(TickRow(), TicksAre(TickRow(), {0, 7, 15, 22, 30, 37})));
  EXPECT_EQ(App().ReadSettings().value_or(""), garbage);
}

}  // namespace
}  // namespace e2e
