// The program on a machine without the captions' font: it says once which
// package to install, on stderr and, where the message can be drawn, in one
// message box; and runs all the same.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "screen_checks.h"

namespace e2e {
namespace {

struct FontSetup {
  const char* name;
  // The body of the fontconfig file the program starts with; CACHE stands
  // for a cache folder of the test's own.
  const char* config;
  const char* says;  // the message's telling part
  bool messageBox;
};

const FontSetup kFontSetups[] = {
    {"NoFontAtAll", "<cachedir>CACHE</cachedir>", "No font is installed", false},
    {"EveryFontButTheCaptionsOne",
     "<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>"
     "<selectfont><rejectfont><pattern><patelt name=\"family\"><string>IPAPGothic</string></patelt></pattern>"
     "</rejectfont></selectfont>",
     "The captions' font IPAPGothic is not installed", true},
};

void PrintTo(const FontSetup& s, std::ostream* out) { *out << s.name; }

constexpr const char* kPackage = "fonts-ipafont-gothic";

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class MissingFontTest : public AppFixture, public ::testing::WithParamInterface<FontSetup> {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    std::string body = GetParam().config;
    const std::string cache = ArtifactDir() + "/font-cache";
    if (const size_t at = body.find("CACHE"); at != std::string::npos) body.replace(at, 5, cache);
    const std::string config = ArtifactDir() + "/fonts.conf";
    std::ofstream out(config);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>" << body
        << "</fontconfig>\n";
    ASSERT_TRUE(out) << "cannot write " << config;
    appEnvironment_["FONTCONFIG_FILE"] = config;
  }
  std::string Log() const {
    std::ifstream in(ArtifactDir() + "/app.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  Rect TickRow() { return InClient(0, 70, 40, 1); }
  bool MessageBoxShown() {
    return !FindViewableWindowsByTitle(Dpy(), App().Title(), WindowKind::Dialog).empty();
  }
};

TEST_P(MissingFontTest, NamesThePackageOnceAndTheWindowStillWorks) {
  const FontSetup& setup = GetParam();
  LaunchApp();
  if (setup.messageBox) {
    ASSERT_TRUE(ShowsMessageBox());
    DismissMessageBox();
  }
  WaitUntilDrawn();
  // A factor typed takes effect: the ticks close up.
  TypeInto(toolbar::kEdit1, "2");
  EXPECT_TRUE(ScreenShows(TickRow(), [&](const ScreenImage& img) {
    const std::vector<int> got = ColumnsOf(img, TickRow(), kBlack);
    const std::vector<int> expected = {0, 7, 15, 22, 30, 37};
    return got == expected ? std::string() : "ticks at " + ListText(got) + ", expected " + ListText(expected);
  }));
  // The box, queued at the start, came before the typing took effect; none
  // since.
  EXPECT_FALSE(MessageBoxShown()) << "a message box is up";
  const std::optional<ExitStatus> status = CloseApp();
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  const std::string log = Log();
  EXPECT_EQ(CountOf(log, kPackage), 1) << log;
  EXPECT_EQ(CountOf(log, setup.says), 1) << log;
}

INSTANTIATE_TEST_SUITE_P(Fonts, MissingFontTest, ::testing::ValuesIn(kFontSetups),
                         [](const ::testing::TestParamInfo<FontSetup>& setup) {
                           return std::string(setup.param.name);
                         });

}  // namespace
}  // namespace e2e
