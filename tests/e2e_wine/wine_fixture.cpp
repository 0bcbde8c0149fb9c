/*
 * Runs the Windows program under Wine on an X display made for each test, and gives the tests ways
 * to drive it and look at it. SetUp builds the session, the input and a backdrop of a known
 * colour; StartApp then launches the program and waits until its drawing is recognised. Positions
 * come from screenshots: Outer asks X for the window, and Client passes a picture of it to
 * LocateClient, which finds the drawing area by colour. Most waiting goes through Eventually and
 * ScreenShows, which turn exceptions from those lookups into further tries.
 */
#include "wine_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <X11/keysym.h>

#include "wait.h"

#ifndef GLASSLATE_WIN32_EXE
#error "GLASSLATE_WIN32_EXE must name glasslate.exe"
#endif
#ifndef GLASSLATE_WINE_PREFIX
#error "GLASSLATE_WINE_PREFIX must name the prepared Wine prefix"
#endif
#ifndef GLASSLATE_ARTIFACTS
#error "GLASSLATE_ARTIFACTS must name the folder for failure screenshots"
#endif

namespace e2e {

namespace {

bool InClientColours(uint32_t rgb) { return rgb == kDesktop || rgb == kBlack; }

}  // namespace

// Finds the client area in a screenshot, in root coordinates, by the backdrop showing through it.
// The ruler must stand upright, since its black arm marks column 0. On failure the result is empty
// and problem says why; on success problem is left untouched, so callers pass it in empty.
Rect LocateClient(const ScreenImage& image, const Rect& outer, int toolbarHeight, std::string& problem) {
  // A row through the drawing area below the toolbar and above the labels:
  // the upright arm (client column 0) and the desktop beneath.
  const int row = outer.y + outer.height - 50;
  // Wine's frame has neither of the two colours the drawing area shows.
  int left = -1;
  for (int x = outer.x; x < outer.x + outer.width; ++x)
    if (InClientColours(image.At(x, row))) {
      left = x;
      break;
    }
  // If the first matching pixel is the desktop, the arm is not at the left edge: the ruler is
  // turned or not drawn yet.
  if (left < 0 || image.At(left, row) != kBlack) {
    problem = "no see-through drawing area with the upright arm at its left edge in row " + std::to_string(row);
    return {};
  }
  // right and bottom end one past the last matching pixel, so right - left and bottom - top are
  // the sizes. The width check that follows also ensures that column left + 300 lies inside the
  // stretch.
  int right = left;
  while (right < outer.x + outer.width && InClientColours(image.At(right, row))) ++right;
  // Column 300 is looked at below: a narrower stretch is a window caught
  // half repainted (Wine paints its frame and the client in turns).
  if (right - left <= 300) {
    problem = "the drawing area in row " + std::to_string(row) + " is only " + std::to_string(right - left) +
              " pixels wide";
    return {};
  }
  int bottom = row;
  while (bottom < outer.y + outer.height && InClientColours(image.At(left + 2, bottom))) ++bottom;
  // Column 300 shows only the desktop between the toolbar and the labels.
  int toolbarBottom = row - 10;
  while (toolbarBottom >= outer.y && image.At(left + 300, toolbarBottom) == kDesktop) --toolbarBottom;
  // toolbarBottom is now the toolbar's lowest row. With a height of 17 and a lowest row of 316,
  // the client area starts at 316 - 16 = 300.
  const int top = toolbarBottom - (toolbarHeight - 1);
  // The toolbar strip is opaque, and mostly in its face colour once painted.
  int face = 0;
  // Samples the strip's middle row. One desktop pixel rejects the picture; black is tolerated but
  // not counted as face, and at least half the columns must be face: 303 of 606.
  for (int x = left; x < right; ++x) {
    const uint32_t rgb = image.At(x, top + toolbarHeight / 2);
    if (rgb == kDesktop) {
      problem = "the toolbar strip is see-through";
      return {};
    }
    if (rgb != kBlack) ++face;
  }
  if (face < (right - left) / 2) {
    problem = "the toolbar strip is not painted yet";
    return {};
  }
  return {left, top, right - left, bottom - top};
}

std::string WineFixture::TestName() const {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Typed suites have slashes in their names; replaced, the name stays a single folder below the
  // artifacts.
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return name;
}

std::string WineFixture::ArtifactDir() const { return std::string(GLASSLATE_ARTIFACTS) + "/" + TestName(); }

// Needs session_ for the display name, so no Wine command can run before SetUp has made the
// session. Wine's debug output is silenced, which keeps it out of the text Reg returns.
std::map<std::string, std::string> WineFixture::WineEnvironment() const {
  return {{"WINEPREFIX", GLASSLATE_WINE_PREFIX},
          {"WINEDEBUG", "-all"},
          {"WINEDLLOVERRIDES", "mscoree,mshtml="},
          {"DISPLAY", session_->DisplayName()}};
}

// A FAIL here returns at once and GoogleTest still calls TearDown, which therefore has to cope
// with a session that was never made. Derived fixtures set monitors_ and windowManagerConfig_
// before calling this, as both are read only here.
void WineFixture::SetUp() {
  std::filesystem::remove_all(ArtifactDir());
  std::filesystem::create_directories(ArtifactDir());
  if (!std::filesystem::exists(GLASSLATE_WIN32_EXE))
    FAIL() << GLASSLATE_WIN32_EXE << " is missing: build it with scripts/test-win32.sh";
  if (!std::filesystem::exists(std::string(GLASSLATE_WINE_PREFIX) + "/system.reg"))
    FAIL() << "the Wine prefix " << GLASSLATE_WINE_PREFIX << " is not prepared: run scripts/test-win32.sh";
  if (FindOnPath("wine").empty()) FAIL() << "wine is not installed";
  XSessionOptions options;
  options.logDir = ArtifactDir();
  options.width = 1920 * monitors_;
  options.monitors = monitors_;
  if (!windowManagerConfig_.empty()) {
    options.windowManagerConfig = ArtifactDir() + "/openbox-rc.xml";
    std::ofstream out(options.windowManagerConfig);
    // The stream closes at the end of this block, so the file is complete before the session is
    // given its path.
    out << windowManagerConfig_;
    if (!out) FAIL() << "cannot write " << options.windowManagerConfig;
  }
  session_ = std::make_unique<XSession>(options);
  input_ = std::make_unique<XInput>(Dpy());
  // Openbox holds a click briefly while keys go straight through: keys typed
  // right after a click must not overtake it.
  input_->SetAfterPress([this] { session_->SyncWithWindowManager(); });
  backdrop_ = std::make_unique<Backdrop>(Dpy(), kDesktop);
  input_->MoveTo(5, 1000);
  // Every test starts without stored settings.
  Reg({"delete", "HKCU\\Software\\Nimbo", "/f"});
}

// The screenshot comes first, while the program's window is still up. The session goes last:
// StopWine needs its display name, and the input's hook calls into it.
void WineFixture::TearDown() {
  if (HasFailure() && session_) {
    const std::string path = ArtifactDir() + "/screen.ppm";
    if (GrabScreen(Dpy()).SavePpm(path)) std::cerr << "screenshot: " << path << "\nlogs: " << ArtifactDir() << "\n";
  }
  if (app_) app_->Stop();
  app_.reset();
  if (session_) StopWine();
  backdrop_.reset();
  input_.reset();
  session_.reset();
}

void WineFixture::StopWine() {
  // The prefix's server would otherwise keep this test's display for the next.
  ProcessOptions kill;
  kill.argv = {"wineserver", "-k"};
  kill.env = WineEnvironment();
  Process killer(kill);
  killer.WaitFor(std::chrono::seconds(20));
  // The first command tells the server to end; this one returns once it has, so the next test does
  // not meet a server that is still shutting down.
  ProcessOptions wait;
  wait.argv = {"wineserver", "-w"};
  wait.env = WineEnvironment();
  Process waiter(wait);
  if (!waiter.WaitFor(std::chrono::seconds(20))) waiter.Stop();
}

RegResult WineFixture::Reg(const std::vector<std::string>& args) {
  const std::string out = ArtifactDir() + "/reg-output.txt";
  // Without this, a run that wrote nothing could be answered with the previous call's text.
  std::filesystem::remove(out);
  ProcessOptions options;
  options.argv = {"wine", "reg"};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = WineEnvironment();
  options.logPath = out;
  Process reg(options);
  RegResult result;
  const std::optional<ExitStatus> status = reg.WaitFor(std::chrono::seconds(60));
  if (!status) {
    reg.Stop();
    result.output = "wine reg did not finish";
    return result;
  }
  // -1 stands for a command that did not exit by itself, so tests expecting a nonzero code accept
  // it too.
  result.exitCode = status->exited ? status->code : -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  return result;
}

void WineFixture::StartApp() {
  ProcessOptions options;
  options.argv = {"wine", GLASSLATE_WIN32_EXE};
  options.env = WineEnvironment();
  options.logPath = ArtifactDir() + "/app.log";
  app_ = std::make_unique<Process>(options);
  const std::optional<Window> window = WaitForWindow(Dpy(), "Glasslate", kStartTimeout);
  ASSERT_TRUE(window) << "no window titled \"Glasslate\" appeared (log: " << options.logPath << ")";
  // A mapped window may still be unpainted. Waiting until LocateClient accepts a picture means
  // that tests can measure and click straight away.
  ASSERT_TRUE(Eventually("the ruler is drawn", [&] {
    std::string problem;
    const Rect outer = Outer();
    const Rect client = LocateClient(GrabScreen(Dpy(), outer), outer, toolbarHeight_, problem);
    return problem.empty() && client.width > 0;
  }, kStartTimeout));
}

bool WineFixture::AppEnded(std::chrono::milliseconds timeout) {
  return app_ && app_->WaitFor(timeout).has_value();
}

// Wine draws the title bar and frame inside its X window, so what X calls the client rectangle is
// the outer one here. Throws when the window is gone; inside Eventually or ScreenShows that is
// just a failed try.
Rect WineFixture::Outer() {
  const std::optional<Window> window = WaitForWindow(Dpy(), "Glasslate", kScreenTimeout);
  if (!window) throw std::runtime_error("the program's window is gone");
  const std::optional<Rect> rect = ClientRect(Dpy(), *window);
  if (!rect) throw std::runtime_error("cannot read the program window's place");
  return *rect;
}

Rect WineFixture::Client() {
  // Wine repaints the toolbar now and then (focus changes): look again
  // until the drawing area is seen whole, for a bounded time.
  std::string problem;
  Rect client;
  const bool found = Eventually("the drawing area is found", [&] {
    const Rect outer = Outer();
    problem.clear();
    client = LocateClient(GrabScreen(Dpy(), outer), outer, toolbarHeight_, problem);
    return problem.empty();
  }, kScreenTimeout);
  if (!found) throw std::runtime_error(problem);
  return client;
}

void WineFixture::Click(int rootX, int rootY, unsigned button) {
  input_->Click(rootX, rootY, button);
  session_->SyncWithWindowManager();
}

// Locates the client area anew for each click, so it follows a moved window but works only while
// the ruler is upright. Tests that turn the ruler fetch Client() beforehand and use Click.
void WineFixture::ClickClient(int clientX, int clientY, unsigned button) {
  const Rect c = Client();
  Click(c.x + clientX, c.y + clientY, button);
}

bool WineFixture::HasKeyboardFocus(Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(Dpy(), &focus, &revert);
  // The focus may lie on a descendant of the window, so the walk climbs from the focused window
  // through its parents. None and PointerRoot are not real windows and cannot be queried.
  for (Window w = focus; w != 0 && w != PointerRoot;) {
    if (w == window) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Dpy(), w, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    w = parent;
  }
  return false;
}

::testing::AssertionResult WineFixture::FocusReaches(const std::string& title, WindowKind kind) {
  return Eventually("\"" + title + "\" has the keyboard focus", [&] {
    const std::optional<Window> window = WaitForWindow(Dpy(), title, kScreenTimeout, kind);
    return window && HasKeyboardFocus(*window);
  });
}

// Selects the field's whole text so that the first key replaces it. The field must have the focus
// already. Keys arrive one by one, so the program also sees what lies between: "1" and "1." before
// "1.1".
void WineFixture::TypeOverField(const std::string& text) {
  Input().Key(XK_Home);
  Input().Key(XK_End, {XK_Shift_L});
  Input().Type(text);
}

// Looks once, without waiting. The box has the same title as the main window; only the kind tells
// them apart.
bool WineFixture::NoMessageBox() { return FindViewableWindowsByTitle(Dpy(), "Glasslate", WindowKind::Dialog).empty(); }

::testing::AssertionResult WineFixture::MessageBoxDismissed() {
  // Return is sent only once the box has the focus; earlier, it would go to the window behind.
  if (!FocusReaches("Glasslate", WindowKind::Dialog)) return ::testing::AssertionFailure() << "no message box";
  Input().Key(XK_Return);
  return Eventually("the message box is gone", [&] { return NoMessageBox(); });
}

::testing::AssertionResult WineFixture::ScreenShows(const Rect& area, const ScreenCheck& check,
                                                    std::chrono::milliseconds timeout) {
  // The check returns an empty string when satisfied, otherwise what is wrong; the last such text
  // becomes the failure message.
  std::string problem;
  const bool ok = WaitUntil(timeout, [&] {
    try {
      problem = check(GrabScreen(Dpy(), area));
    } catch (const std::exception& e) {  // the window in the middle of a change
      problem = e.what();
    }
    return problem.empty();
  }, std::chrono::milliseconds(50));
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem;
}

::testing::AssertionResult WineFixture::Eventually(const std::string& what, const std::function<bool()>& condition,
                                                   std::chrono::milliseconds timeout) {
  std::string last;
  const auto attempt = [&] {
    try {
      return condition();
    } catch (const std::exception& e) {  // the window in the middle of a change
      last = e.what();
      return false;
    }
  };
  if (WaitUntil(timeout, attempt, std::chrono::milliseconds(50))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "timed out waiting until " << what << (last.empty() ? "" : ": " + last);
}

}  // namespace e2e
