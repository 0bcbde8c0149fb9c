// The factor typed into the toolbar is stored in the real registry as an
// 8-byte REG_BINARY "Scall", read back at the next start, and "Clear"
// erases the product key and ends the program.
#include "wine_fixture.h"  // GoogleTest before the X headers

#include <X11/keysym.h>

#include "screen_checks.h"

namespace e2e {
namespace {

using WineSettingsTest = WineFixture;

const std::string kProductKey = "HKCU\\Software\\Nimbo\\Glasslate";

// The base ticks left of x = 45 for a factor of 1.1 at 96 pixels per inch
// (4.157... pixels per millimetre).
const std::vector<int> kTicksAt11 = {0, 4, 8, 12, 16, 20, 24, 29, 33, 37, 41};

TEST_F(WineSettingsTest, TypedFactorIsStoredReadBackAndClearedByClear) {
  StartApp();
  // A first start leaves the product key there, without values.
  const RegResult first = Reg({"query", kProductKey});
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.output.find("Scall"), std::string::npos) << first.output;

  ClickClient(100, 8);  // Edit1
  TypeOverField("1.1");
  const auto ticksAt11 = [&](const ScreenImage& img) {
    const Rect c = Client();
    const std::vector<int> ticks = ColumnsOf(img, {c.x, c.y + 82, 45, 1}, kBlack);
    return ticks == kTicksAt11 ? std::string() : "base ticks in row 82 at " + ListText(ticks);
  };
  EXPECT_TRUE(ScreenShows(Outer(), ticksAt11)) << "the ruler should follow the typed factor";
  RegResult stored;
  EXPECT_TRUE(Eventually("Scall holds 1.1", [&] {
    stored = Reg({"query", kProductKey + "\\setting", "/v", "Scall"});
    return stored.output.find("REG_BINARY") != std::string::npos &&
           stored.output.find("9A9999999999F13F") != std::string::npos;
  }, std::chrono::seconds(30))) << stored.output;

  // The next start draws with the stored factor.
  StartApp();
  EXPECT_TRUE(ScreenShows(Outer(), ticksAt11)) << "the stored factor should be read at start";

  ClickClient(458, 8);  // Button2, "Clear"
  EXPECT_TRUE(AppEnded(std::chrono::seconds(20))) << "\"Clear\" should end the program";
  const RegResult product = Reg({"query", kProductKey});
  EXPECT_NE(product.exitCode, 0) << "the product key should be gone:\n" << product.output;
  const RegResult maker = Reg({"query", "HKCU\\Software\\Nimbo"});
  EXPECT_EQ(maker.exitCode, 0) << "the maker key stays:\n" << maker.output;
}

}  // namespace
}  // namespace e2e
