// The window as a native Wayland surface on sway, floating over a
// terminal: see-through, a capture that freezes the real desktop over the
// whole output, and back.
#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "sway_session.h"
#include "wayland_app.h"
#include "wait.h"

namespace {

using namespace std::chrono_literals;
using wayland_e2e::SwaySession;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kClientWidth = 606, kClientHeight = 84, kToolbarHeight = 17;

// Where that pixel of two pictures first differs, outside `skip`; "" when
// nowhere.
std::string Difference(const QImage& got, const QImage& want, const std::vector<QRect>& skip = {}) {
  if (got.size() != want.size()) return "the pictures' sizes differ";
  const auto skipped = [&](int x, int y) {
    return std::any_of(skip.begin(), skip.end(), [&](const QRect& r) { return r.contains(x, y); });
  };
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (!skipped(x, y) && got.pixel(x, y) != want.pixel(x, y))
        return "at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
               QString::number(got.pixel(x, y) & 0xFFFFFF, 16).toStdString() + " where it was " +
               QString::number(want.pixel(x, y) & 0xFFFFFF, 16).toStdString();
  return {};
}

class SwayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Floating, as a user of a tiling desktop sets a screen ruler up.
    const QSize output = OutputSize();
    sway_ = std::make_unique<SwaySession>(
        output.width(), output.height(),
        "for_window [app_id=\"" GLASSLATE_APP_ID "\"] floating enable\nfloating_maximum_size -1 x -1");
    terminal_ = sway_->StartPatternClient();
    sway_->StartVirtualInput();
    desktop_ = sway_->SettledGrimShot();

    app_ = std::make_unique<e2e::Process>(e2e::WaylandAppOptions(sway_->ClientEnv(), sway_->Dir()));
    ASSERT_TRUE(WaitFor([&] {
      window_ = Window();
      return window_ && window_->client.size() == QSize(kClientWidth, kClientHeight) && Settled();
    })) << "the window did not show at its size";
  }

  virtual QSize OutputSize() const { return {kWidth, kHeight}; }

  std::optional<wayland_e2e::SwayView> Window(const char* appId = GLASSLATE_APP_ID) const { return sway_->View(appId); }

  // The output as grim reads it, once two reads in a row agree.
  bool Settled() {
    QImage shot = sway_->GrimShot();
    const bool same = shot == last_;
    last_ = std::move(shot);
    return same;
  }

  bool WaitFor(const std::function<bool()>& condition) {
    return e2e::WaitUntil(
        15s, [&] { return !app_->Poll() && condition(); }, 50ms);
  }

  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<e2e::Process> terminal_, app_;
  QImage desktop_, last_;
  std::optional<wayland_e2e::SwayView> window_;
};

TEST_F(SwayWindowTest, SeeThroughShowsTheTerminalAndACaptureFreezesTheDesktopOverTheOutput) {
  const QRect client = window_->client;
  // Under the drawing area's see-through pixels the terminal's own: most
  // of the area is what the output showed before the window came.
  const QImage shown = last_;
  int same = 0, drawn = 0;
  for (int y = client.top() + kToolbarHeight + 2; y <= client.bottom(); ++y)
    for (int x = client.left() + 40; x <= client.right(); ++x)
      (shown.pixel(x, y) == desktop_.pixel(x, y) ? same : drawn) += 1;
  EXPECT_GT(same, 20000);
  EXPECT_GT(drawn, 500);  // the ticks and labels, in their colour

  // "Mesure": the picture is the desktop as it was at the click, over the
  // whole output, but for the capture window's toolbar at its top (and the
  // window's own toolbar in the picture, where the radio button shows
  // itself pressed).
  const QPoint mesure = client.topLeft() + QPoint(278, 8);
  sway_->MovePointer(mesure.x(),
                     mesure.y());  // the hover shade is in the picture too
  ASSERT_TRUE(WaitFor([&] { return Settled(); }));
  const QImage atClick = last_;
  sway_->Click(mesure.x(), mesure.y());
  ASSERT_TRUE(WaitFor([&] {
    window_ = Window();
    return window_ && window_->fullscreen && Settled();
  })) << "the capture window did not cover the output";
  EXPECT_EQ(window_->client, QRect(0, 0, kWidth, kHeight));
  const QRect captureToolbar(0, 0, kClientWidth, kToolbarHeight);
  // The window's controls reach 20 rows down (the entry fields). The
  // headless output draws the pointer's sprite into its pixels, over what
  // lies beneath it now.
  const QRect ownToolbar(client.topLeft(), QSize(kClientWidth, 20));
  const QRect pointer(mesure - QPoint(8, 8), QSize(40, 40));
  EXPECT_EQ(Difference(last_, atClick, {captureToolbar, ownToolbar, pointer}), "");

  // The picture is frozen: the terminal going away changes nothing on it.
  const QImage frozen = last_;
  terminal_->Stop();
  ASSERT_TRUE(WaitFor([&] { return !Window("foot") && Settled(); })) << "the terminal did not go";
  EXPECT_EQ(Difference(last_, frozen), "");

  // "Line" brings the window back, floating at its size, and its drawing
  // area as it was: no frame drawn inside it.
  sway_->Click(134, 8);
  ASSERT_TRUE(WaitFor([&] {
    window_ = Window();
    return window_ && !window_->fullscreen && window_->client.size() == QSize(kClientWidth, kClientHeight) && Settled();
  })) << "the window did not come back from the capture";
  // The ruler's own pixels where they were: a frame drawn inside the
  // window would push them down. Only what the window draws is compared,
  // for the terminal beneath is gone; the pointer's sprite, which sway
  // shows where it last was over the window, is left out.
  const auto area = [&](const QImage& screen, const QRect& at) {
    return screen.copy(at.left(), at.top() + 20, kClientWidth, kClientHeight - 20);
  };
  const QImage before = area(shown, client), beneath = area(desktop_, client), after = area(last_, window_->client);
  int rulerPixels = 0, moved = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) {
      if (x >= 278 - 8 && x < 278 + 32) continue;
      if (before.pixel(x, y) == beneath.pixel(x, y)) continue;  // see-through
      ++rulerPixels;
      moved += after.pixel(x, y) != before.pixel(x, y);
    }
  EXPECT_GT(rulerPixels, 500);
  EXPECT_EQ(moved, 0) << "of " << rulerPixels << " drawn pixels";
}

// A screen of 4K, and the window over nearly all of it: the see-through
// drawing's input region, a rectangle per stretch of drawn pixels, runs to
// tens of thousands there, more than a connection takes at once.
class SwayLargeWindowTest : public SwayWindowTest {
 protected:
  QSize OutputSize() const override { return {3840, 2160}; }
};

TEST_F(SwayLargeWindowTest, TheRulerAndTheProtractorAcrossTheScreenKeepTheProgramRunning) {
  sway_->Swaymsg({"[app_id=\"" GLASSLATE_APP_ID "\"]", "resize", "set", "3800", "2100,", "move", "position", "0", "0"});
  ASSERT_TRUE(WaitFor([&] {
    window_ = Window();
    // The size set is the frame's: the client area is the title bar and
    // borders less.
    return window_ && window_->client.width() > 3700 && window_->client.height() > 2000 && Settled();
  })) << "the window did not take the size, or the program ended";
  sway_->Click(window_->client.left() + 222, window_->client.top() + 8);  // "Angle": the protractor
  // Its rays cross the top of the window, where the ruler draws nothing
  // but its vertical scale at the left edge.
  int drawnAtTop = 0;
  ASSERT_TRUE(WaitFor([&] {
    if (!Settled()) return false;
    int drawn = 0;
    const int y = window_->client.top() + 60;
    for (int x = 200; x < 3600; ++x) drawn += last_.pixel(x, y) != desktop_.pixel(x, y);
    drawnAtTop = drawn;
    return drawn >= 5;
  })) << "the protractor did not show ("
      << drawnAtTop << " pixels drawn across), or the program ended (" << (app_->Poll() ? "it did" : "it runs") << ")";
  EXPECT_FALSE(app_->Poll());
}

}  // namespace
