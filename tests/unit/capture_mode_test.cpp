// Entering and leaving the frozen-desktop modes.
#include <gtest/gtest.h>

#include "shown_form.h"

namespace glasslate {
namespace {

using CaptureModeTest = testing::ShownForm;

TEST_F(CaptureModeTest, EnteringTakesTheDesktopAndMakesTheWindowAFrozenPicture) {
  Input([&] { form.RadioButton4.SetChecked(true); });
  // Stops the test here if there is no picture, since the size checks below dereference it.
  ASSERT_TRUE(form.Snapshot);
  EXPECT_TRUE(form.DisplayCanvas);
  EXPECT_TRUE(form.DisplayDC);
  EXPECT_EQ(form.DesktopRect, (TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(form.Snapshot->Width(), 1920);
  EXPECT_EQ(form.Snapshot->Height(), 1080);
  // These are the bounds the window had before capture; leaving capture reads them back.
  EXPECT_EQ((std::array{form.SavedLeft, form.SavedTop, form.SavedWidth, form.SavedHeight}),
            (std::array{278, 276, 614, 118}));
  // The desktop was copied into the picture, then the picture onto the window.
  auto copies = host.lastBitmap->canvas.CallsOf(DrawOp::CopyRect);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].args, (std::array<int32_t, 8>{0, 0, 1920, 1080, 0, 0, 1920, 1080}));
  EXPECT_EQ(host.paintBoxCanvas.CallsOf(DrawOp::CopyRect).size(), 1u);
  EXPECT_EQ(host.borderStyle, TBorderStyle::bsNone);
  EXPECT_EQ(host.windowState, TWindowState::wsMaximized);
  EXPECT_FALSE(host.transparent);
  EXPECT_TRUE(form.Button1.Visible());
}

TEST_F(CaptureModeTest, SwitchingBetweenCaptureModesKeepsThePicture) {
  Input([&] { form.RadioButton4.SetChecked(true); });
  TBitmap* picture = form.Snapshot.get();
  // Stands for a measurement left half done. Both click counters must be back at 0 after the
  // switches, or the next click would continue an old measurement.
  form.MeasureClicks = 1;
  Input([&] { form.RadioButton5.SetChecked(true); });
  form.ArcClicks = 2;
  Input([&] { form.RadioButton4.SetChecked(true); });
  EXPECT_EQ(form.Snapshot.get(), picture);
  // A bitmap freed and made again could land on the same address, so the pointer comparison alone
  // proves little; a single opened display shows that the desktop was not taken twice.
  EXPECT_EQ(host.displaysOpened, 1);
  EXPECT_EQ(host.borderStyleChanges, 1);
  EXPECT_EQ(form.MeasureClicks, 0);
  EXPECT_EQ(form.ArcClicks, 0);
}

TEST_F(CaptureModeTest, LeavingRestoresFrameBoundsAndSeeThrough) {
  Input([&] { form.RadioButton5.SetChecked(true); });
  // With the full-desktop bounds in the host, the check for 278, 276, 614, 118 can pass only if
  // leaving capture writes the saved numbers back.
  host.left = 0, host.top = 0, host.width = 1920, host.height = 1080;  // as maximised
  Input([&] { form.RadioButton3.SetChecked(true); });
  EXPECT_FALSE(form.Snapshot);
  EXPECT_FALSE(form.DisplayCanvas);
  EXPECT_FALSE(form.DisplayDC);
  EXPECT_EQ(host.borderStyle, TBorderStyle::bsSizeable);
  EXPECT_EQ(host.windowState, TWindowState::wsNormal);
  EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}), (std::array{278, 276, 614, 118}));
  EXPECT_TRUE(host.transparent);
  EXPECT_FALSE(form.Button1.Visible());
  EXPECT_EQ(form.Mode, modeAngle);
  EXPECT_EQ(form.DesktopRect, (TRect{0, 0, 1920, 1080}));  // kept after capture ends
}

TEST_F(CaptureModeTest, EachBorderChangeShowsTheWindowAnew) {
  // A non-number left in the factor field is replaced by the load that runs
  // when the window is shown anew, which then redraws with it.
  Input([&] { form.Edit1.SetText("x"); });
  ASSERT_EQ(host.errors.size(), 1u);
  Input([&] { form.RadioButton4.SetChecked(true); });
  EXPECT_EQ(form.Edit1.Text(), "1.025");
  // Still the one error from typing: by the time the mode change redraws, the field holds a number
  // again.
  EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(CaptureModeTest, AUserMaximisedWindowReturnsToTheSavedBounds) {
  // One trip into capture and out again fills the saved bounds. They outlive the capture, and a
  // later change between gauge modes applies them when it finds the window maximised.
  Input([&] { form.RadioButton4.SetChecked(true); });
  Input([&] { form.RadioButton1.SetChecked(true); });
  host.windowState = TWindowState::wsMaximized;  // the user maximised it
  host.left = 0, host.top = 0;
  Input([&] { form.RadioButton2.SetChecked(true); });
  EXPECT_EQ(host.windowState, TWindowState::wsNormal);
  EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}), (std::array{278, 276, 614, 118}));
}

// No capture has filled the saved bounds yet, so they must not be applied: the window state
// returns to normal and the host's own 10, 20, 800, 600 stay.
TEST_F(CaptureModeTest, BeforeAnyCaptureAMaximisedWindowIsNotShrunkToNothing) {
  host.windowState = TWindowState::wsMaximized;
  host.left = 10, host.top = 20, host.width = 800, host.height = 600;
  Input([&] { form.RadioButton2.SetChecked(true); });
  EXPECT_EQ(host.windowState, TWindowState::wsNormal);
  EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}), (std::array{10, 20, 800, 600}));
}

// Fails the capture at a different stage in each round: opening the display, creating the bitmap,
// reading the pixels. Whatever was already acquired must be released, the mode must fall back to
// the line gauge with its radio button checked, and the frame, transparency and bounds must end as
// they began.
TEST_F(CaptureModeTest, AFailedCaptureIsReportedAndTheRulerStays) {
  struct Failure {
    bool display, bitmap;
    std::string readError;
  };
  for (const Failure& failure : {Failure{true, false, ""}, Failure{false, true, ""},
                                 Failure{false, false, "The X server refused to give the desktop's pixels."}}) {
    SCOPED_TRACE(failure.readError);
    host.failDisplay = failure.display;
    host.failBitmap = failure.bitmap;
    host.displayReadError = failure.readError;
    // Errors pile up in the host, so they are emptied for each round to let the count of exactly
    // one hold.
    host.errors.clear();
    const int32_t bounds[] = {host.left, host.top, host.width, host.height};
    // Checking the same button works in every round because the failed attempt before it moved the
    // check back to RadioButton1.
    Input([&] { form.RadioButton5.SetChecked(true); });
    ASSERT_EQ(host.errors.size(), 1u);
    // A result of 0 from rfind with start position 0 means that the message begins with this text.
    EXPECT_EQ(host.errors[0].rfind("The desktop could not be captured; the ruler is shown instead.", 0), 0u);
    // The reason the display gave, when it gave one, follows.
    EXPECT_NE(host.errors[0].find(failure.readError), std::string::npos);
    EXPECT_EQ(form.Mode, modeLine);
    EXPECT_TRUE(form.RadioButton1.Checked());
    EXPECT_FALSE(form.RadioButton5.Checked());
    EXPECT_FALSE(form.Snapshot);
    EXPECT_FALSE(form.DisplayCanvas);
    EXPECT_FALSE(form.DisplayDC);
    EXPECT_EQ(host.borderStyle, TBorderStyle::bsSizeable);
    EXPECT_TRUE(host.transparent);
    EXPECT_EQ((std::array{host.left, host.top, host.width, host.height}),
              (std::array{bounds[0], bounds[1], bounds[2], bounds[3]}));
  }
  // Once the desktop can be read again, capture works.
  host.failDisplay = host.failBitmap = false;
  host.displayReadError.clear();
  host.errors.clear();
  // Shows that the failed attempts left nothing behind that blocks a later capture.
  Input([&] { form.RadioButton5.SetChecked(true); });
  EXPECT_TRUE(form.Snapshot);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(CaptureModeTest, RedrawWithoutAPictureChangesNothing) {
  for (int32_t mode : {modeMeasure, modeArc}) {
    // Sets the mode field directly, bypassing the radio buttons that would take a picture, to
    // reach a capture mode with no picture held.
    form.Mode = mode;
    ASSERT_FALSE(form.Snapshot);
    host.paintBoxCanvas.Clear();
    host.windowCanvas.Clear();
    // Showing the form may already have drawn overlays, so the count is compared with its value
    // just before the call.
    const int drawn = host.overlaysDrawn;
    form.RedrawOverlay();
    // No gauge in its place, no clear, and nothing for the shell to show.
    EXPECT_TRUE(host.paintBoxCanvas.Calls().empty()) << mode;
    EXPECT_TRUE(host.windowCanvas.Calls().empty()) << mode;
    EXPECT_EQ(host.overlaysDrawn, drawn) << mode;
  }
}

TEST_F(CaptureModeTest, ClosingInCaptureFreesThePicture) {
  Input([&] { form.RadioButton4.SetChecked(true); });
  // Calls the close handler by hand, while the form still exists, so that its fields can be
  // examined afterwards.
  form.FormDestroy(form);
  EXPECT_FALSE(form.Snapshot);
  EXPECT_FALSE(form.DisplayCanvas);
  EXPECT_FALSE(form.DisplayDC);
  // The host counts releases, so this catches a capture released twice as well as one never
  // released.
  EXPECT_EQ(host.captureReleases, 1);
  form.FreeSnapshot();  // nothing held: nothing happens
  EXPECT_FALSE(form.Snapshot);
}

}  // namespace
}  // namespace glasslate
