#include "app_fixture.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "client_edge.h"
#include "wait.h"

#ifndef GLASSLATE_APP
#error "GLASSLATE_APP must name the program under test"
#endif
#ifndef GLASSLATE_ARTIFACTS
#error "GLASSLATE_ARTIFACTS must name the folder for failure screenshots"
#endif

namespace e2e {

// Parameterised tests have slashes in their names, which would split a path: "Sizes/Zoom.Fits/0"
// becomes "Sizes_Zoom.Fits_0". This needs a running test, as current_test_info() is null outside
// one.
std::string AppFixture::TestName() const {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return name;
}

// GLASSLATE_E2E_ARTIFACTS puts them elsewhere, so that runs on several
// desktops at once keep apart.
std::string AppFixture::ArtifactsRoot() {
  const char* root = std::getenv("GLASSLATE_E2E_ARTIFACTS");
  return root && *root ? root : GLASSLATE_ARTIFACTS;
}

std::string AppFixture::ArtifactDir() const { return ArtifactsRoot() + "/" + TestName(); }

void AppFixture::SetUp() {
  shots::BeginTest(TestName());
  std::filesystem::remove_all(ArtifactDir());
  std::filesystem::create_directories(ArtifactDir());
  std::filesystem::remove(ArtifactsRoot() + "/" + TestName() + ".ppm");
  XSessionOptions options;
  options.width = screenWidth_;
  options.height = screenHeight_;
  options.logDir = ArtifactDir();
  options.windowManager = windowManager_;
  if (desktop_.empty()) ApplyDesktopFromEnvironment(options);
  else ApplyDesktop(options, desktop_);
  if (!windowManagerConfig_.empty()) {
    options.windowManagerConfig = ArtifactDir() + "/openbox-rc.xml";
    std::ofstream out(options.windowManagerConfig);
    out << windowManagerConfig_;
    if (!out) throw std::runtime_error("cannot write " + options.windowManagerConfig);
  }
  session_ = std::make_unique<XSession>(options);  // throws, and so fails, when Xvfb or openbox is missing
  input_ = std::make_unique<XInput>(Dpy());
  input_->SetAfterPress([this] { session_->SyncWithWindowManager(); });
  backdrop_ = std::make_unique<Backdrop>(Dpy(), kDesktop,
                                         RunsMajorWindowManager(session_->DesktopRunning())
                                             ? BackdropKind::kDesktopWindow
                                             : BackdropKind::kOverrideRedirect);
  selection_ = std::make_unique<SelectionReader>(Dpy());
  // The pointer starts away from where the program's window opens.
  input_->MoveTo(5, 1000);
}

void AppFixture::TearDown() {
  if (HasFailure() && session_) {
    const std::string path = ArtifactsRoot() + "/" + TestName() + ".ppm";
    if (GrabScreen(Dpy()).SavePpm(path))
      std::cerr << "screenshot: " << path << "\nlogs: " << ArtifactDir() << "\n";
  }
  shots::EndTest();
  app_.reset();
  selection_.reset();
  backdrop_.reset();
  input_.reset();
  session_.reset();
}

void AppFixture::StartApp(std::optional<std::string> settingsFile) {
  LaunchApp(std::move(settingsFile));
  WaitUntilDrawn();
}

void AppFixture::LaunchApp(std::optional<std::string> settingsFile) {
  AppOptions options;
  // The built program, or another build of it (the installed package's, or
  // the build a pixel comparison sets beside this one).
  const char* program = std::getenv("GLASSLATE_E2E_PROGRAM");
  options.program = program && *program ? program : GLASSLATE_APP;
  options.displayName = session_->DisplayName();
  options.logPath = ArtifactDir() + "/app.log";
  options.settingsFile = std::move(settingsFile);
  options.env = appEnvironment_;
  // On a desktop with a session bus, the program talks on it as it would
  // in that desktop's session.
  if (const std::string bus = session_->SessionBusAddress(); !bus.empty())
    options.env.try_emplace("DBUS_SESSION_BUS_ADDRESS", bus);
  app_.reset();  // an earlier start of the same test
  app_ = std::make_unique<AppUnderTest>(options);
}

// Failures to start throw, so the test stops there with the reason.
void AppFixture::WaitUntilDrawn() {
  const std::string logPath = ArtifactDir() + "/app.log";
  const std::optional<Window> window = WaitForWindow(Dpy(), app_->Title(), kStartTimeout);
  if (!window)
    throw std::runtime_error("no window titled \"" + app_->Title() + "\" appeared (log: " + logPath + ")");
  // Ready once the window manager has framed it (where the desktop frames
  // a shaped window) and the ruler's upright arm (column 0, whatever the
  // factor) is on the screen.
  const bool framed = windowManager_ && Session().DesktopRunning().framesShapedClients;
  if (!WaitUntil(kStartTimeout, [&] {
        const std::optional<Rect> client = ClientRect(Dpy(), *window);
        if (!client || (framed && !FrameExtents(Dpy(), *window))) return false;
        return GrabScreen(Dpy(), {client->x, client->y + 50, 1, 1}).At(client->x, client->y + 50) == kBlack;
      }))
    throw std::runtime_error("the window was not framed and drawn in time (log: " + logPath + ")");
  // Active before the first input: a click that first activates the window
  // could see the focus moved back to the window's last focused control.
  // Without a window manager nothing activates a window.
  if (!windowManager_) return;
  RequestActivate(Dpy(), *window);
  if (!WaitUntil(kScreenTimeout, [&] { return ActiveWindow(Dpy()) == *window; }))
    throw std::runtime_error("the window did not become active (the active one: " +
                             std::to_string(ActiveWindow(Dpy())) + ", the program's: " + std::to_string(*window) +
                             ")");
}

Window AppFixture::AppWindow() {
  const std::optional<Window> window = WaitForWindow(Dpy(), app_->Title(), kScreenTimeout);
  if (!window) throw std::runtime_error("the program's window is gone");
  return *window;
}

// Asks for the place on every call, so clicks still land right after the window has moved or
// changed size.
Rect AppFixture::Client() {
  const std::optional<Rect> rect = ClientRect(Dpy(), AppWindow());
  if (!rect) throw std::runtime_error("cannot read the program window's place");
  return *rect;
}

Rect AppFixture::SizeGrip() {
  const Desktop& desktop = Session().DesktopRunning();
  if (desktop.framesShapedClients || Composites(desktop)) return {};
  constexpr int kGrip = 20;
  const Rect c = Client();
  return {c.width - kGrip, c.height - kGrip, kGrip, kGrip};
}

Rect AppFixture::SizeGripOnScreen() {
  const Rect grip = SizeGrip();
  if (grip.width == 0) return {};
  const Rect c = Client();
  return {c.x + grip.x, c.y + grip.y, grip.width, grip.height};
}

void AppFixture::ClickClient(int clientX, int clientY, unsigned button) {
  const Rect c = Client();
  // Client to screen: (10, 20) with the client area at (104, 129) clicks (114, 149).
  input_->Click(c.x + clientX, c.y + clientY, button);
}

void AppFixture::SelectAllIn(Spot edit) {
  // A click elsewhere first, so this click never completes a double click
  // (which selects a word of its own).
  Click(toolbar::kBare);
  Click(edit);
  // End and then Shift+Home select the whole text wherever the click put the caret.
  input_->Key(XK_End);
  input_->Key(XK_Home, {XK_Shift_L});
}

std::string AppFixture::EditText(Spot edit) {
  SelectAllIn(edit);
  // Claimed before Ctrl+C, so that the wait below looks for this copy and not for text left by an
  // earlier one.
  selection_->Claim("CLIPBOARD");
  input_->Key(XK_c, {XK_Control_L});
  const std::optional<std::string> text = selection_->WaitForNewText("CLIPBOARD", kScreenTimeout);
  if (!text) throw std::runtime_error("the entry field's text could not be copied");
  return *text;
}

// Typing replaces the selection, so the old text goes with the first character. An empty text
// types nothing and leaves the old one in place.
void AppFixture::TypeInto(Spot edit, const std::string& text) {
  SelectAllIn(edit);
  input_->Type(text);
}

::testing::AssertionResult AppFixture::ShowsMessageBox() {
  if (WaitForWindow(Dpy(), app_->Title(), kScreenTimeout, WindowKind::Dialog)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no message box appeared";
}

void AppFixture::DismissMessageBox() {
  const std::optional<Window> box = WaitForWindow(Dpy(), app_->Title(), kScreenTimeout, WindowKind::Dialog);
  if (!box) throw std::runtime_error("no message box to dismiss");
  // Return must reach the box, so it has to be the active window first.
  RequestActivate(Dpy(), *box);
  WaitUntil(kScreenTimeout, [&] { return ActiveWindow(Dpy()) == *box; });
  input_->Key(XK_Return);
  if (!WaitUntil(kScreenTimeout, [&] { return !WindowIsViewable(Dpy(), *box); }))
    throw std::runtime_error("the message box did not close");
}

std::optional<ExitStatus> AppFixture::CloseApp() {
  RequestClose(Dpy(), AppWindow());
  return WaitForExit();
}

::testing::AssertionResult AppFixture::ScreenShows(const Rect& area, const ScreenCheck& check,
                                                   std::chrono::milliseconds timeout) {
  std::string problem;
  const bool ok = WaitUntil(timeout, [&] {
    problem = check(Grab(area));
    return problem.empty();
  }, std::chrono::milliseconds(30));
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem;
}

ScreenImage AppFixture::Grab(const Rect& area) {
  ScreenImage image = GrabScreen(Dpy(), area);
  if (!Session().DesktopRunning().drawsOutline || !app_) return image;
  // Where the desktop shades the client's edge, those pixels are put back
  // (client_edge.h) before anything is checked.
  if (const std::optional<Window> window = WaitForWindow(Dpy(), app_->Title(), std::chrono::milliseconds(0)))
    if (const std::optional<Rect> client = ClientRect(Dpy(), *window)) UnshadeClientEdge(image, *client);
  return image;
}

ScreenImage AppFixture::SettledImage(const Rect& area) {
  ScreenImage last = Grab(area);
  WaitUntil(kScreenTimeout, [&] {
    ScreenImage next = Grab(area);
    const bool same = next.Pixels() == last.Pixels();
    last = std::move(next);
    return same;
  }, std::chrono::milliseconds(100));
  return last;
}

::testing::AssertionResult AppFixture::ResizeClient(int width, int height) {
  XResizeWindow(Dpy(), AppWindow(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Sends the request out, but the window manager may carry it out later, so the size is polled
  // for afterwards.
  XSync(Dpy(), False);
  return Eventually("the client area is " + std::to_string(width) + "x" + std::to_string(height), [&] {
    const Rect c = Client();
    return c.width == width && c.height == height;
  });
}

::testing::AssertionResult AppFixture::Eventually(const std::string& what, const std::function<bool()>& condition,
                                                  std::chrono::milliseconds timeout) {
  if (WaitUntil(timeout, condition)) return ::testing::AssertionSuccess();
  // The text completes the sentence, as in "timed out waiting until the client area is 640x480".
  return ::testing::AssertionFailure() << "timed out waiting until " << what;
}

}  // namespace e2e
