// The window as a native Wayland surface, on weston nested in Xvfb with a
// terminal beneath it: what shows through and where clicks go, and a
// capture that cannot read the desktop.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "pattern_picture.h"
#include "private_bus.h"
#include "process.h"
#include "screen_image.h"
#include "stand_in_portal.h"
#include "wait.h"
#include "wayland_app.h"
#include "weston_session.h"
#include "x_input.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1024, kHeight = 768;
constexpr uint32_t kDesktop = 0x336699;
constexpr uint32_t kTerminal = 0xFFCC00;  // the terminal's background
constexpr uint32_t kFuchsia = 0xFF00FF;   // the toolbar's fuchsia colour panel
// Where the fuchsia panel's colour begins in the client area: the panel at
// 520, 0 inside its one-pixel raised frame.
constexpr int kFuchsiaLeft = 521, kFuchsiaTop = 1;
constexpr int kClientWidth = 606, kClientHeight = 84, kToolbarHeight = 17;

std::string ReadAll(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bounding box of the pixels of `rgb`.
std::optional<Rect> BoxOf(const ScreenImage &shot, uint32_t rgb) {
  int left = shot.Width(), top = shot.Height(), right = -1, bottom = -1;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (shot.At(x, y) == rgb) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

class WestonWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    weston_ = std::make_unique<WestonSession>(kWidth, kHeight, kDesktop);
    input_ = std::make_unique<XInput>(weston_->X().Dpy());
    clicks_ = weston_->Folder() / "clicks";
    // A terminal over the whole output that reports mouse clicks (X10
    // mouse reporting) into a file: what it gets, it got from the
    // compositor.
    ProcessOptions terminal;
    terminal.argv = {"foot",
                     "--maximized",
                     "--config=/dev/null",
                     "-o",
                     "colors.background=ffcc00",
                     "sh",
                     "-c",
                     "printf '\\033[?1000h'; stty raw -echo; exec cat > '" + clicks_.string() + "'"};
    terminal.env = weston_->ClientEnvironment();
    terminal.logPath = (weston_->Folder() / "foot.log").string();
    if (FindOnPath("foot").empty()) FAIL() << "foot is not installed (Debian package foot)";
    terminal_ = std::make_unique<Process>(terminal);
    ASSERT_TRUE(WaitUntil(10s, [&] {
      const ScreenImage shot = weston_->Grab();
      return shot.At(kWidth / 4, kHeight * 3 / 4) == kTerminal && shot.At(kWidth - 40, kHeight - 40) == kTerminal &&
             std::filesystem::exists(clicks_);
    })) << "the terminal did not cover the output";

    ProcessOptions app = WaylandAppOptions(weston_->ClientEnvironment(), weston_->Folder().string());
    // No session bus unless a test gives one: no desktop portal then.
    app.env["DBUS_SESSION_BUS_ADDRESS"] = sessionBus_;
    app_ = std::make_unique<Process>(app);
    // The window is where the compositor put it: found by its fuchsia
    // colour panel, once the drawing has settled.
    std::optional<Rect> last;
    ASSERT_TRUE(WaitUntil(15s, [&] {
      const std::optional<Rect> box = BoxOf(weston_->Grab(), kFuchsia);
      const bool settled = box && last && box->x == last->x && box->y == last->y && box->width >= 15;
      last = box;
      return settled && !app_->Poll();
    })) << "the window's toolbar did not show";
    client_ = {last->x - kFuchsiaLeft, last->y - kFuchsiaTop};
    ASSERT_TRUE(WaitUntil(5s, [&] { return HasTick(weston_->Grab()); })) << "the ruler did not show";
    ParkPointer();
    shown_ = weston_->Grab();
  }

  void TearDown() override {
    if (!HasFailure() || !weston_) return;
    const std::string shot = (weston_->Folder() / "failure.ppm").string();
    weston_->Grab().SavePpm(shot);
    ADD_FAILURE() << "the screen at the failure: " << shot << "; logs in " << weston_->Folder();
  }

  // The pointer's sprite and the hover highlight of the control under it
  // are drawn into the output: the pointer rests in the output's corner
  // farthest from the window, until the output is still, while the screen
  // is compared.
  void ParkPointer() {
    const int wx = client_.first + kClientWidth / 2, wy = client_.second + kClientHeight / 2;
    parked_ = {wx < kWidth / 2 ? kWidth - 2 : 1, wy < kHeight / 2 ? kHeight - 2 : 1};
    input_->MoveTo(parked_.first, parked_.second);
    ScreenImage last;
    ASSERT_TRUE(WaitUntil(5s, [&] {
      ScreenImage shot = weston_->Grab();
      const bool same = shot.Pixels() == last.Pixels();
      last = std::move(shot);
      return same;
    })) << "the output did not settle";
  }

  // A pixel of the drawing area that is the ruler's black: a tick.
  std::optional<std::pair<int, int>> TickIn(const ScreenImage &shot) const {
    for (int y = client_.second + kClientHeight - 6; y > client_.second + kToolbarHeight + 4; --y)
      for (int x = client_.first + 100; x < client_.first + kClientWidth - 10; ++x)
        if (shot.At(x, y) == 0x000000) return std::pair{x, y};
    return std::nullopt;
  }
  bool HasTick(const ScreenImage &shot) const { return TickIn(shot).has_value(); }

  // Entering capture must not freeze a black or stale picture where the
  // desktop cannot be read: a message, and the ruler stays.
  void ExpectMessageAndTheRulerStays() {
    const int cx = client_.first, cy = client_.second;
    const Rect window{cx - 10, cy - 40, kClientWidth + 20, kClientHeight + 50};
    // Below the terminal's title bar, which shows whether it has the focus.
    std::string change;
    auto outsideWindowChanged = [&](const ScreenImage &shot) {
      for (int y = 40; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4) {
          const bool inWindow =
              x >= window.x && x < window.x + window.width && y >= window.y && y < window.y + window.height;
          if (!inWindow && shot.At(x, y) != shown_.At(x, y)) {
            change = "at " + std::to_string(x) + ", " + std::to_string(y) + ": " + ColourText(shot.At(x, y)) +
                     " where it was " + ColourText(shown_.At(x, y));
            return true;
          }
        }
      return false;
    };
    input_->Click(cx + 278, cy + 8);  // "Mesure"
    ASSERT_TRUE(WaitUntil(10s, [&] { return outsideWindowChanged(weston_->Grab()); })) << "no message came";
    // A message, not a picture over the output: the terminal still shows in
    // most of it.
    const ScreenImage withMessage = weston_->Grab();
    int terminal = 0;
    for (int y = 0; y < kHeight; y += 4)
      for (int x = 0; x < kWidth; x += 4) terminal += withMessage.At(x, y) == kTerminal;
    EXPECT_GT(terminal, kWidth / 4 * kHeight / 4 / 2);
    input_->Key(XK_Return);
    ParkPointer();
    ASSERT_TRUE(WaitUntil(10s, [&] { return !outsideWindowChanged(weston_->Grab()); }))
        << "the message stayed: " << change;
    // The ruler as before, with "Line" checked again: the dot in the middle
    // of its indicator, none in that of "Mesure" (which may keep the hover
    // shade the pointer left on it).
    const ScreenImage after = weston_->Grab();
    const uint32_t dot = shown_.At(cx + 134, cy + 8);
    EXPECT_EQ(after.At(cx + 134, cy + 8), dot);
    EXPECT_NE(shown_.At(cx + 278, cy + 8), dot);
    EXPECT_NE(after.At(cx + 278, cy + 8), dot);
    int differ = 0;
    for (int y = cy + kToolbarHeight + 4; y < cy + kClientHeight; ++y)
      for (int x = cx; x < cx + kClientWidth; ++x) differ += after.At(x, y) != shown_.At(x, y);
    EXPECT_EQ(differ, 0);
  }

  std::string sessionBus_ = "unix:path=/nonexistent";
  std::unique_ptr<WestonSession> weston_;
  std::unique_ptr<XInput> input_;
  std::unique_ptr<Process> terminal_, app_;
  std::filesystem::path clicks_;
  std::pair<int, int> client_;
  std::pair<int, int> parked_;  // where ParkPointer left the pointer
  ScreenImage shown_;
};

TEST_F(WestonWindowTest, SeeThroughPixelsShowTheClientBeneathAndPassItTheirClicks) {
  // The drawing area shows the terminal wherever nothing is drawn, and the
  // ruler in its own black.
  const int cx = client_.first, cy = client_.second;
  int seeThrough = 0, other = 0;
  for (int y = cy + kToolbarHeight + 2; y < cy + kClientHeight; ++y)
    for (int x = cx + 40; x < cx + kClientWidth; ++x) (shown_.At(x, y) == kTerminal ? seeThrough : other) += 1;
  EXPECT_GT(seeThrough, 20000) << "see-through pixels show " << ColourText(shown_.At(cx + 300, cy + 30));
  EXPECT_GT(other, 500);  // the ticks and labels
  // The toolbar is opaque.
  EXPECT_EQ(shown_.At(cx + 48, cy + 8), shown_.At(cx + 50, cy + 9));
  EXPECT_NE(shown_.At(cx + 48, cy + 8), kTerminal);

  // A left click on a tick is the window's; a right click on a see-through
  // pixel goes to the terminal beneath. The terminal reports clicks in
  // their order, each with its button: once the right click's is in, a
  // left one would be there before it.
  const std::optional<std::pair<int, int>> tick = TickIn(shown_);
  ASSERT_TRUE(tick);
  input_->Click(tick->first, tick->second, 1);
  const int x = cx + 300, y = cy + 30;
  ASSERT_EQ(shown_.At(x, y), kTerminal);
  input_->Click(x, y, 3);
  const std::string leftPress = "\033[M ", rightPress = "\033[M\"";
  ASSERT_TRUE(WaitUntil(5s, [&] { return ReadAll(clicks_).find(rightPress) != std::string::npos; }))
      << "the terminal got no click; the client area at " << cx << ", " << cy << ", the tick at " << tick->first << ", "
      << tick->second;
  EXPECT_EQ(ReadAll(clicks_).find(leftPress), std::string::npos) << "the click on the tick reached the terminal";
}

TEST_F(WestonWindowTest, ACaptureThatCannotReadTheDesktopSaysSoAndKeepsTheRuler) {
  // This weston offers no way for a client to read the desktop, and the
  // session has no desktop portal.
  ExpectMessageAndTheRulerStays();
}

// The same desktop with a stand-in for the desktop portal on a session bus
// of the test's own.
class WestonPortalTest : public WestonWindowTest {
 protected:
  void StartWith(const QStringList &portalArguments) {
    ASSERT_TRUE(bus_.Error().isEmpty()) << bus_.Error().toStdString();
    portal_ = std::make_unique<glasslate::portal_test::StandInPortal>(
        bus_.Address(), portalArguments + QStringList{"--folder", QString::fromStdString(files_.string())});
    ASSERT_TRUE(portal_->Error().isEmpty()) << portal_->Error().toStdString();
    sessionBus_ = bus_.Address().toStdString();
    WestonWindowTest::SetUp();
  }
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "glasslate-portal-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    files_ = pattern;
  }
  void TearDown() override {
    WestonWindowTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(files_, ignored);
  }

  glasslate::portal_test::PrivateBus bus_;
  std::unique_ptr<glasslate::portal_test::StandInPortal> portal_;
  std::filesystem::path files_;
};

TEST_F(WestonPortalTest, ThePortalsPictureCoversTheOutputPixelForPixel) {
  ASSERT_NO_FATAL_FAILURE(StartWith({"--mode", "picture", "--width", QString::number(kWidth), "--height",
                                     QString::number(kHeight), "--format", "rgb32"}));
  const int cx = client_.first, cy = client_.second;
  input_->Click(cx + 278, cy + 8);  // "Mesure"
  ParkPointer();
  const QImage want = glasslate::portal_test::PatternPicture(kWidth, kHeight, QImage::Format_RGB32);
  // All of the output but the capture window's toolbar, at its top, and
  // where the pointer rests.
  const auto differences = [&](const ScreenImage &shot) {
    int count = 0;
    for (int y = 20; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool pointer = std::abs(x - parked_.first) < 40 && std::abs(y - parked_.second) < 40;
        count += !pointer && shot.At(x, y) != (want.pixel(x, y) & 0xFFFFFFu);
      }
    return count;
  };
  int left = -1;
  EXPECT_TRUE(WaitUntil(15s, [&] { return (left = differences(weston_->Grab())) == 0; }))
      << left << " pixels differ from the portal's picture";
  // "Line" gives the ruler back at its size.
  input_->Click(134, 8);
  ParkPointer();
  EXPECT_TRUE(WaitUntil(10s, [&] { return BoxOf(weston_->Grab(), kFuchsia).has_value(); }));
}

TEST_F(WestonPortalTest, ARefusalSaysSoAndKeepsTheRuler) {
  ASSERT_NO_FATAL_FAILURE(StartWith({"--mode", "refuse"}));
  ExpectMessageAndTheRulerStays();
}

}  // namespace
}  // namespace e2e
