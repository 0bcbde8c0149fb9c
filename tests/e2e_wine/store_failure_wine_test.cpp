// A registry that refuses the store of the factor: the store names the key
// and the system's reason; through glasslate.exe, one message box while the
// user types, the factor in effect all the same, and a second box only
// after a store has succeeded.
#include "wine_fixture.h"  // GoogleTest before the X headers

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "screen_checks.h"
#include "wait.h"

namespace e2e {
namespace {

// Base ticks left of x = 45 in client row 82 at 96 pixels per inch.
const std::vector<int> kTicksAt11 = {0, 4, 8, 12, 16, 20, 24, 29, 33, 37, 41};
const std::vector<int> kTicksAt2 = {0, 7, 15, 22, 30, 37};

class WineStoreFailureTest : public WineFixture {
 protected:
  // Runs the helper beside glasslate.exe ("refuse", "accept" or "store",
  // see helpers/registry_refusal.cpp) in the test's prefix; what it
  // printed, or nothing when it did not end with status 0.
  std::optional<std::string> Helper(const std::string& mode) {
    const std::string helper =
        (std::filesystem::path(GLASSLATE_WIN32_EXE).parent_path() / "registry_refusal.exe").string();
    if (!std::filesystem::exists(helper)) {
      ADD_FAILURE() << helper << " is missing: build it with scripts/test-win32.sh";
      return std::nullopt;
    }
    ProcessOptions options;
    options.argv = {"wine", helper, mode};
    options.env = {{"WINEPREFIX", GLASSLATE_WINE_PREFIX},
                   {"WINEDEBUG", "-all"},
                   {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                   {"DISPLAY", DisplayString(Dpy())}};
    options.logPath = ArtifactDir() + "/helper-" + mode + ".log";
    Process process(options);
    const std::optional<ExitStatus> status = process.WaitFor(std::chrono::seconds(60));
    if (!status) process.Stop();
    std::ifstream in(options.logPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string output = text.str();
    std::erase(output, '\r');  // the console's line ends
    if (!status || !status->exited || status->code != 0) {
      ADD_FAILURE() << "the helper's " << mode << " did not succeed:\n" << output;
      return std::nullopt;
    }
    return output;
  }

  void TypeFactor(const std::string& text) {
    // The first click after a message box may only give the window back
    // its activation.
    ClickClient(100, 8);  // Edit1
    ClickClient(100, 8);
    ASSERT_TRUE(FocusReaches("Glasslate"));
    TypeOverField(text);
  }

  ::testing::AssertionResult TicksAre(const std::vector<int>& expected) {
    const Rect c = Client();
    return ScreenShows(Outer(), [&](const ScreenImage& img) {
      const std::vector<int> ticks = ColumnsOf(img, {c.x, c.y + 82, 45, 1}, kBlack);
      return ticks == expected ? std::string() : "base ticks in row 82 at " + ListText(ticks);
    });
  }
};

TEST_F(WineStoreFailureTest, TheRegistrysRefusalNamesTheKeyAndTheSystemsReason) {
  // The backend as the program uses it, in a refusing registry.
  StartApp();  // keeps the prefix's server, and with it the volatile key, up
  ASSERT_TRUE(Helper("refuse"));
  const std::optional<std::string> report = Helper("store");
  ASSERT_TRUE(report);
  EXPECT_NE(report->find("キー setting の作成に失敗しました\n"), std::string::npos) << *report;
  EXPECT_NE(report->find("\nHKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting\n"), std::string::npos) << *report;
  // ERROR_CHILD_MUST_BE_VOLATILE, with the system's text before it.
  const std::size_t code = report->find(" (1021)\n");
  EXPECT_NE(code, std::string::npos) << *report;
  EXPECT_GT(code, report->rfind('\n', code) + 1) << "no text before the code:\n" << *report;
}

TEST_F(WineStoreFailureTest, OneBoxWhileTypingAndAnotherAfterAStoreSucceeded) {
  StartApp();
  ASSERT_TRUE(Helper("refuse"));

  TypeFactor("2");
  ASSERT_TRUE(MessageBoxDismissed());

  // Eight more keystrokes, each storing and failing. The ticks of 1.1 show
  // only after the last; a box on the way would have taken the keys.
  TypeFactor("2.000");
  TypeFactor("1.1");
  EXPECT_TRUE(TicksAre(kTicksAt11));
  EXPECT_TRUE(NoMessageBox());

  // A store that succeeds, then one that fails: a second box.
  ASSERT_TRUE(Helper("accept"));
  TypeFactor("1.1");
  RegResult stored;
  EXPECT_TRUE(Eventually("Scall holds 1.1", [&] {
    stored = Reg({"query", "HKCU\\Software\\Nimbo\\Glasslate\\setting", "/v", "Scall"});
    return stored.output.find("9A9999999999F13F") != std::string::npos;
  })) << stored.output;
  EXPECT_TRUE(NoMessageBox());
  ASSERT_TRUE(Helper("refuse"));
  TypeFactor("2");
  EXPECT_TRUE(MessageBoxDismissed()) << "a failure after a store that succeeded";
  EXPECT_TRUE(TicksAre(kTicksAt2));
}

}  // namespace
}  // namespace e2e
