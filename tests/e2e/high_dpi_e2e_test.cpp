// The window on screens of 144 and 192 pixels per inch (Xft.dpi): it has
// the physical size of the 96-dpi layout, every caption fits its control,
// and the ruler stays in millimetres of that screen. A fractional Xft.dpi
// reads the same under a locale whose decimal separator is a comma.
#include <ostream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "comma_locale.h"
#include "screen_checks.h"

namespace e2e {
namespace {

struct Resolution {
  int pixelsPerInch;
  int clientWidth, clientHeight, stripHeight;
  // The five radio buttons' left edges and widths, scaled from the layout's
  // 128/41, 168/49, 216/57, 272/57, 328/41 (MulDiv, halves away from zero).
  int radioLeft[5], radioWidth[5];
  // "exit" (Button1), 33 wide at 0, 0, shown in the capture modes.
  int exitWidth;
  // The base ticks crossing the row 14 pixels above the bottom, left of
  // x = 60: trunc(k × ppi / 25.4 × 1.025); x = 0 is also the upright arm.
  std::vector<int> ticks;
};

const Resolution kResolutions[] = {
    {144, 909, 126, 26, {192, 252, 324, 408, 492}, {62, 74, 86, 86, 62}, 50,
     {0, 5, 11, 17, 23, 29, 34, 40, 46, 52, 58}},
    {192, 1212, 168, 34, {256, 336, 432, 544, 656}, {82, 98, 114, 114, 82}, 66,
     {0, 7, 15, 23, 30, 38, 46, 54}},
};

void PrintTo(const Resolution& r, std::ostream* out) { *out << r.pixelsPerInch << " pixels per inch"; }

class HighDpiTest : public AppFixture, public ::testing::WithParamInterface<Resolution> {
 protected:
  HighDpiTest() {
    screenWidth_ = 1920;
    screenHeight_ = 1080;
  }
  void StartAtResolution() {
    Session().SetResources("Xft.dpi:\t" + std::to_string(GetParam().pixelsPerInch) + "\n");
    StartApp();
  }
};

// Dark enough to be caption text or a mark's outline.
bool IsInk(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r + g + b < 3 * 128;
}

// A caption cut by its control's edge leaves ink in the control's last
// column; a whole one ends with background before it.
std::string CaptionFits(const ScreenImage& img, const Rect& control, const std::string& what) {
  int inked = 0;
  for (int x = control.x; x < control.x + control.width; ++x)
    for (int y = control.y; y < control.y + control.height; ++y) inked += IsInk(img.At(x, y)) ? 1 : 0;
  if (inked < 20) return what + ": no caption drawn";
  const int last = control.x + control.width - 1;
  for (int x = last - 1; x <= last; ++x)
    for (int y = control.y; y < control.y + control.height; ++y)
      if (IsInk(img.At(x, y)))
        return what + ": ink at its right edge (x " + std::to_string(x - control.x) + ", y " +
               std::to_string(y - control.y) + "), the caption is cut";
  return {};
}

TEST_P(HighDpiTest, ClientAreaHasTheLayoutsPhysicalSizeAtItsPlace) {
  StartAtResolution();
  const Resolution& r = GetParam();
  const Rect client = Client();
  EXPECT_EQ(client.width, r.clientWidth);
  EXPECT_EQ(client.height, r.clientHeight);
  const std::optional<std::vector<long>> extents = FrameExtents(Dpy(), AppWindow());
  ASSERT_TRUE(extents);
  EXPECT_EQ(client.x, 278 + (*extents)[0]);
  EXPECT_EQ(client.y, 276 + (*extents)[2]);
}

TEST_P(HighDpiTest, EveryModeCaptionLiesWhollyInsideItsControl) {
  StartAtResolution();
  const Resolution& r = GetParam();
  const Rect c = Client();
  const char* names[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5"};
  EXPECT_TRUE(ScreenShows({c.x, c.y, c.width, r.stripHeight}, [&](const ScreenImage& img) {
    for (int i = 0; i < 5; ++i) {
      const std::string problem =
          CaptionFits(img, {c.x + r.radioLeft[i], c.y, r.radioWidth[i], r.stripHeight}, names[i]);
      if (!problem.empty()) return problem;
    }
    return std::string();
  }));
}

TEST_P(HighDpiTest, RulerTicksStandAtThisScreensMillimetres) {
  StartAtResolution();
  const Resolution& r = GetParam();
  const Rect row = InClient(0, r.clientHeight - 14, 60, 1);
  EXPECT_TRUE(ScreenShows(row, [&](const ScreenImage& img) {
    const std::vector<int> got = ColumnsOf(img, row, kBlack);
    return got == r.ticks ? std::string() : "ticks at " + ListText(got) + ", expected " + ListText(r.ticks);
  }));
}

TEST_P(HighDpiTest, BelowTheScaledStripTheDrawingIsSeeThroughAndClickThrough) {
  StartAtResolution();
  const Resolution& r = GetParam();
  const Rect c = Client();
  // The whole scaled strip is opaque; right below it the desktop shows.
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    const Rect strip{c.x, c.y, c.width, r.stripHeight};
    if (const int seen = CountColour(img, strip, kDesktop); seen != 0)
      return std::to_string(seen) + " desktop pixels inside the toolbar strip";
    return AllPixels(img, {c.x + 100, c.y + r.stripHeight, c.width - 200, 4}, kDesktop, "just below the strip");
  }));
  Desk().TakePresses();
  ClickClient(c.width / 2, r.stripHeight + 2);
  const std::vector<Press> presses = Desk().WaitForPresses(kScreenTimeout);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].rootX, c.x + c.width / 2);
  EXPECT_EQ(presses[0].rootY, c.y + r.stripHeight + 2);
}

TEST_P(HighDpiTest, CaptureShowsTheScaledToolbarOverTheFrozenDesktopAndLineGivesTheSizeBack) {
  StartAtResolution();
  const Resolution& r = GetParam();
  const Rect before = Client();
  // On the indicators at the radio buttons' left ends.
  ClickClient(r.radioLeft[3] + r.stripHeight / 3, r.stripHeight / 2);  // "Mesure"
  ASSERT_TRUE(Eventually("the window covers the whole screen", [&] {
    const Rect c = Client();
    return c.x == 0 && c.y == 0 && c.width == Session().Width() && c.height == Session().Height();
  }));
  const Rect screen{0, 0, Session().Width(), Session().Height()};
  EXPECT_TRUE(ScreenShows(screen, [&](const ScreenImage& img) {
    // The strip, "exit" now shown in it, is opaque over its scaled height;
    // beside it the frozen desktop.
    if (const int seen = CountColour(img, {0, 0, before.width, r.stripHeight}, kDesktop); seen != 0)
      return std::to_string(seen) + " desktop pixels inside the toolbar strip";
    const Rect exit{0, 0, r.exitWidth, r.stripHeight};
    if (CountColour(img, exit, img.At(r.exitWidth / 2, 1)) == exit.width * exit.height) return std::string("no exit");
    return AllPixels(img, {before.width + 20, 0, 40, 40}, kDesktop, "the frozen desktop beside the strip");
  }));
  ClickClient(r.radioLeft[0] + r.stripHeight / 3, r.stripHeight / 2);  // "Line"
  EXPECT_TRUE(Eventually("the window is back at its scaled size", [&] {
    const Rect c = Client();
    return c.x == before.x && c.y == before.y && c.width == r.clientWidth && c.height == r.clientHeight;
  }));
}

// How the user's locale is chosen: for everything, or for numbers alone.
struct LocaleChoice {
  const char* name;
  bool numbersAlone;
};

void PrintTo(const LocaleChoice& c, std::ostream* out) { *out << c.name; }

class CommaLocaleDpiTest : public AppFixture, public ::testing::WithParamInterface<LocaleChoice> {
 protected:
  static void SetUpTestSuite() { locale_ = new CommaLocale; }  // throws, failing the suite, when it cannot be made
  static void TearDownTestSuite() {
    delete locale_;
    locale_ = nullptr;
  }
  CommaLocaleDpiTest() {
    screenWidth_ = 1920;
    screenHeight_ = 1080;
  }
  void SetUp() override {
    ASSERT_NE(locale_, nullptr) << "no comma locale";
    AppFixture::SetUp();
    appEnvironment_["LOCPATH"] = locale_->Path();
    appEnvironment_["LANG"] = "C.UTF-8";
    if (GetParam().numbersAlone) {
      appEnvironment_["LC_ALL"] = "";
      appEnvironment_["LC_NUMERIC"] = CommaLocale::kName;
    } else {
      appEnvironment_["LC_ALL"] = CommaLocale::kName;
    }
    // Rounds to 144, where a read that stops at the point gives 143.
    Session().SetResources("Xft.antialias:\t1\nXft.dpi:\t143.6\n");
    StartApp();
  }
  static CommaLocale* locale_;
};

CommaLocale* CommaLocaleDpiTest::locale_ = nullptr;

const LocaleChoice kLocaleChoices[] = {{"LC_ALL", false}, {"LC_NUMERIC", true}};

TEST_P(CommaLocaleDpiTest, FractionalXftDpiGivesTheWindowAndRulerOf144) {
  const Resolution& r = kResolutions[0];
  ASSERT_EQ(r.pixelsPerInch, 144);
  // The program runs in the comma locale: the factor's text has a comma.
  EXPECT_EQ(EditText({(88 + 33 / 2) * 3 / 2, r.stripHeight / 2}), "1,025");
  const Rect client = Client();
  EXPECT_EQ(client.width, r.clientWidth);
  EXPECT_EQ(client.height, r.clientHeight);
  const Rect row = InClient(0, r.clientHeight - 14, 60, 1);
  EXPECT_TRUE(ScreenShows(row, [&](const ScreenImage& img) {
    const std::vector<int> got = ColumnsOf(img, row, kBlack);
    return got == r.ticks ? std::string() : "ticks at " + ListText(got) + ", expected " + ListText(r.ticks);
  }));
}

INSTANTIATE_TEST_SUITE_P(Locales, CommaLocaleDpiTest, ::testing::ValuesIn(kLocaleChoices),
                         [](const ::testing::TestParamInfo<LocaleChoice>& choice) {
                           return std::string(choice.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Screens, HighDpiTest, ::testing::ValuesIn(kResolutions),
                         [](const ::testing::TestParamInfo<Resolution>& screen) {
                           return std::to_string(screen.param.pixelsPerInch) + "dpi";
                         });

}  // namespace
}  // namespace e2e
