// The two X11 see-through routes show the same drawing with the same
// pixels: the protractor on openbox without a compositing manager (the
// drawing window cut by the shape) and, after xcompmgr has started, in a
// new start of the program (the translucent framed window), compared pixel
// for pixel over the client area.
#include <string>
#include <vector>

#include "app_fixture.h"
#include "wait.h"

#include <X11/Xlib.h>  // after the test headers: it defines None and Bool

namespace e2e {
namespace {

class RouteDifferentialTest : public AppFixture {
 protected:
  // The protractor drawn and still: the client area's pixels, and the
  // depth of the program's top-level window.
  std::vector<uint32_t> ProtractorPixels(Rect& client, int& depth) {
    StartApp();
    Click(toolbar::kAngle);
    client = Client();
    // Drawn once the upright arm of the ruler has gone from column 0.
    EXPECT_TRUE(Eventually("the protractor replaces the ruler", [&] {
      return GrabScreen(Dpy(), {client.x, client.y + 60, 1, 1}).At(client.x, client.y + 60) != kBlack;
    }));
    XWindowAttributes attributes{};
    depth = XGetWindowAttributes(Dpy(), AppWindow(), &attributes) ? attributes.depth : 0;
    return SettledImage(client).Pixels();
  }
};

TEST_F(RouteDifferentialTest, TheProtractorShowsTheSameOnTheShapedAndTheTranslucentRoute) {
  Rect shapedClient, translucentClient;
  int shapedDepth = 0, translucentDepth = 0;
  const std::vector<uint32_t> shaped = ProtractorPixels(shapedClient, shapedDepth);
  ASSERT_TRUE(CloseApp());

  ProcessOptions compositor;
  compositor.argv = {"xcompmgr"};
  compositor.env["DISPLAY"] = Session().DisplayName();
  compositor.logPath = ArtifactDir() + "/xcompmgr.log";
  Process xcompmgr(compositor);
  const Atom selection = XInternAtom(Dpy(), ("_NET_WM_CM_S" + std::to_string(DefaultScreen(Dpy()))).c_str(), False);
  ASSERT_TRUE(WaitUntil(kStartTimeout, [&] { return XGetSelectionOwner(Dpy(), selection) != 0; }))
      << "xcompmgr did not take over compositing";

  const std::vector<uint32_t> translucent = ProtractorPixels(translucentClient, translucentDepth);
  EXPECT_EQ(shapedDepth, 24) << "the shaped route's window";
  EXPECT_EQ(translucentDepth, 32) << "the translucent route's window";
  ASSERT_EQ(shapedClient.width, translucentClient.width);
  ASSERT_EQ(shapedClient.height, translucentClient.height);
  ASSERT_EQ(shaped.size(), translucent.size());
  int differ = 0;
  size_t first = 0;
  for (size_t i = 0; i < shaped.size(); ++i)
    if (shaped[i] != translucent[i] && differ++ == 0) first = i;
  const int width = shapedClient.width;
  EXPECT_EQ(differ, 0) << "first at client (" << static_cast<int>(first) % width << ", " << static_cast<int>(first) / width
                       << "): " << std::hex << shaped[first] << " shaped, " << translucent[first] << " translucent";
}

}  // namespace
}  // namespace e2e
