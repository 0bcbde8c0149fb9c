// A window asked to grow as large as X allows (32767 x 32767, through the
// window manager) in every mode: it stays within the screen, draws, with
// the memory the program takes bounded, and in the capture modes a click
// and a move still show the live measurement.
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "screen_checks.h"

namespace e2e {
namespace {

constexpr int kLargest = 32767;
constexpr long kResidentBoundKb = 1024 * 1024;     // 1 GiB
// Mapped but not yet touched counts too: the toolkit maps a window's whole
// buffer at once.
constexpr long kMappedBoundKb = 2 * 1024 * 1024;  // 2 GiB
constexpr uint32_t kInverted = ~kDesktop & 0xFFFFFFu;
constexpr uint32_t kYellow = 0xFFFF00;

// A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"); -1 when unread.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) {
      std::istringstream value(line.substr(field.size() + 1));
      long kb = -1;
      value >> kb;
      return kb;
    }
  return -1;
}

struct ModeCase {
  const char* name;
  Spot button;
  bool capture;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class HugeWindowTest : public AppFixture, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // Asks the window manager for a client area of `width` x `height`, as a
  // user dragging its edge would, and waits until it has handled that.
  void RequestClientSize(int width, int height) {
    XResizeWindow(Dpy(), AppWindow(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(Dpy(), False);
    Session().SyncWithWindowManager();
  }
};

TEST_P(HugeWindowTest, DrawsWhereShownWithBoundedMemory) {
  const ModeCase mode = GetParam();
  StartApp();
  Click(mode.button);
  const Rect screen{0, 0, Session().Width(), Session().Height()};
  if (mode.capture) {
    ASSERT_TRUE(Eventually("the window covers the screen", [&] {
      const Rect c = Client();
      return c.x == 0 && c.y == 0 && c.width == screen.width && c.height == screen.height;
    }));
  }
  RequestClientSize(kLargest, kLargest);
  const Rect c = Client();
  // No larger than the screen can show at once.
  EXPECT_LE(c.width, screen.width);
  EXPECT_LE(c.height, screen.height);
  if (!mode.capture) {
    // Redrawn at the new size: a swatch makes the gauge yellow, drawn
    // below the toolbar.
    ClickClient(toolbar::kPanelYellow.x, toolbar::kPanelYellow.y);
    const int top = std::max(0, c.y + toolbar::kHeight), left = std::max(0, c.x);
    const Rect below{left, top, std::min(c.x + c.width, screen.width) - left,
                     std::min(c.y + c.height, screen.height) - top};
    EXPECT_TRUE(ScreenShows(below, [&](const ScreenImage& img) {
      return CountColour(img, below, kYellow) > 50 ? std::string() : std::string("no yellow gauge");
    }));
  } else {
    // A measurement opened at A and the pointer at B: the line between them
    // inverts the picture, and the readout shows by the pointer.
    Input().Click(500, 600);
    Input().MoveTo(900, 600);
    const Rect line{550, 600, 300, 1};
    const Rect readout{905, 570, 120, 60};
    EXPECT_TRUE(ScreenShows(screen, [&](const ScreenImage& img) {
      return FirstProblem({
          CountColour(img, line, kInverted) >= 200 ? std::string() : std::string("no line from A to B"),
          CountColour(img, readout, kBlack) > 20 ? std::string() : std::string("no readout by the pointer"),
      });
    }));
  }
  const pid_t pid = App().Proc().Pid();
  const long peak = StatusKb(pid, "VmHWM"), resident = StatusKb(pid, "VmRSS"), mapped = StatusKb(pid, "VmSize");
  ASSERT_GT(peak, 0) << "cannot read the program's memory";
  EXPECT_LT(peak, kResidentBoundKb) << "peak resident " << peak << " kB";
  EXPECT_LT(resident, kResidentBoundKb) << "resident " << resident << " kB";
  EXPECT_LT(mapped, kMappedBoundKb) << "mapped " << mapped << " kB";
}

INSTANTIATE_TEST_SUITE_P(EveryMode, HugeWindowTest,
                         ::testing::Values(ModeCase{"Line", toolbar::kLine, false},
                                           ModeCase{"Circle", toolbar::kCircle, false},
                                           ModeCase{"Angle", toolbar::kAngle, false},
                                           ModeCase{"Mesure", toolbar::kMesure, true},
                                           ModeCase{"Arc", toolbar::kArc, true}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
