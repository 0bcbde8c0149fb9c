// The window cases both programs must pass, the Qt one on X11 and the
// Windows one under Wine: written once, and each suite runs them over its
// own fixture with INSTANTIATE_TYPED_TEST_SUITE_P(ItsSuite, WindowCasesTest,
// ::testing::Types<ItsFixture>). A fixture gives StartApp(), Client() (the
// client area in root coordinates), SizeGrip() (the corner grip of a window
// the window manager leaves unframed, in client coordinates; empty where
// there is none), ClickClient(x, y), ScreenShows(area, check),
// ScreenTimeout(), Desk() (the backdrop) and Dpy().
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "colours.h"
#include "ruler_pixels.h"
#include "screen_checks.h"
#include "screen_image.h"
#include "test_windows.h"
#include "toolbar.h"

namespace e2e {

template <class Fixture>
class WindowCasesTest : public Fixture {};

TYPED_TEST_SUITE_P(WindowCasesTest);

TYPED_TEST_P(WindowCasesTest, KeyColourShowsAndPassesClicksToWhatLiesBeneath) {
  this->StartApp();
  const Rect client = this->Client();
  const Rect below = {client.x, client.y + toolbar::kHeight, client.width, client.height - toolbar::kHeight};
  // A grip in the bottom-right corner shows as the window's own: beside it
  // and above it, the drawing area as everywhere.
  const Rect grip = this->SizeGrip();
  const Rect left = {below.x, below.y, below.width - grip.width, below.height};
  const Rect aboveGrip = {left.x + left.width, below.y, grip.width, below.height - grip.height};
  // No key-colour pixel and no grey halo anywhere under the toolbar: only
  // the ruler's black and the desktop beneath.
  EXPECT_TRUE(this->ScreenShows(below, [&](const ScreenImage& img) {
    return FirstProblem({
        OnlyColours(img, left, {kBlack, kDesktop}, "drawing area"),
        grip.width > 0 ? OnlyColours(img, aboveGrip, {kBlack, kDesktop}, "drawing area above the grip") : "",
        AllPixels(img, {client.x + 60, client.y + toolbar::kHeight, 540, 20}, kDesktop, "above the labels"),
    });
  }));
  // The toolbar strip itself is opaque.
  const Rect strip = {client.x, client.y, client.width, toolbar::kHeight};
  EXPECT_EQ(CountColour(GrabScreen(this->Dpy(), strip), strip, kDesktop), 0) << "the toolbar should be opaque";

  this->Desk().TakePresses();
  // A click on a black pixel (the upright arm at column 0) stays with the
  // program; one on a see-through pixel reaches the desktop. Events keep
  // their order, so a first click that leaked would arrive first.
  this->ClickClient(0, 50);
  this->ClickClient(100, 60);
  const std::vector<Press> presses = this->Desk().WaitForPresses(this->ScreenTimeout());
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].rootX, client.x + 100);
  EXPECT_EQ(presses[0].rootY, client.y + 60);
  EXPECT_EQ(presses[0].button, 1u);
}

TYPED_TEST_P(WindowCasesTest, RulerCornerMatchesTheDocumentedTicksPixelForPixel) {
  this->StartApp();
  const Rect c = this->Client();
  const Rect corner = {c.x + kRulerCorner.x, c.y + kRulerCorner.y, kRulerCorner.width, kRulerCorner.height};
  EXPECT_TRUE(this->ScreenShows(c, [&](const ScreenImage& img) {
    return FirstProblem({
        RulerCornerProblem(img, corner, kBlack, kDesktop),
        // The upright arm runs the whole height below the toolbar.
        AllPixels(img, {c.x, c.y + toolbar::kHeight, 1, c.height - toolbar::kHeight}, kBlack, "upright arm"),
        // Past the corner, the 20-pixel tick at x = 42: rows 65..83, the end
        // row 64 left out.
        AllPixels(img, {c.x + 42, c.y + 65, 1, 19}, kBlack, "20-px tick at x = 42"),
        AllPixels(img, {c.x + 42, c.y + 64, 1, 1}, kDesktop, "end of the tick at x = 42"),
    });
  }));
}

REGISTER_TYPED_TEST_SUITE_P(WindowCasesTest, KeyColourShowsAndPassesClicksToWhatLiesBeneath,
                            RulerCornerMatchesTheDocumentedTicksPixelForPixel);

}  // namespace e2e
