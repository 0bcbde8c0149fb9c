// glasslate.exe on a screen of 144 pixels per inch (Wine's LogPixels): the
// window has the physical size of the 96-dpi layout and the ruler stays in
// millimetres of that screen.
#include <string>
#include <vector>

#include "wine_fixture.h"  // GoogleTest before the X headers
#include "screen_checks.h"

namespace e2e {
namespace {

class WineHighDpiTest : public WineFixture {
 protected:
  void SetUp() override {
    WineFixture::SetUp();
    toolbarHeight_ = 26;  // 17 × 144 / 96, rounded half away from zero
    const RegResult set =
        Reg({"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", "144", "/f"});
    ASSERT_EQ(set.exitCode, 0) << set.output;
  }
  void TearDown() override {
    // The prefix is shared: the next test must find 96 again.
    Reg({"delete", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/f"});
    WineFixture::TearDown();
  }
};

TEST_F(WineHighDpiTest, ClientSizeAndRulerFollowTheScreensResolution) {
  StartApp();
  const Rect client = Client();
  EXPECT_EQ(client.width, 909);   // 606 × 1.5
  EXPECT_EQ(client.height, 126);  // 84 × 1.5
  // Base ticks crossing the row 14 pixels above the bottom: trunc(k × 144 /
  // 25.4 × 1.025) left of x = 60; x = 0 is also the upright arm.
  const std::vector<int> expected = {0, 5, 11, 17, 23, 29, 34, 40, 46, 52, 58};
  const Rect row{client.x, client.y + client.height - 14, 60, 1};
  EXPECT_TRUE(ScreenShows(row, [&](const ScreenImage& img) {
    const std::vector<int> got = ColumnsOf(img, row, kBlack);
    return got == expected ? std::string() : "ticks at " + ListText(got) + ", expected " + ListText(expected);
  }));
}

}  // namespace
}  // namespace e2e
