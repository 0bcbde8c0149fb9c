/*
 * Drives the sanitized program with real input and judges it by two things, its exit status and
 * the sanitizer report in its log. Both are looked at in mid-run, after the window is closed, and
 * once more at tear-down for a test that stopped early; reportShown_ carries over so that
 * tear-down does not repeat a report. Pings to the window tell when earlier input was handled, and
 * settling combines them with a window manager sync and the dismissal of message boxes.
 */
#include "sanitized_app_test.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sanitizer_log.h"
#include "wait.h"

#ifndef GLASSLATE_LSAN_SUPPRESSIONS
#error "GLASSLATE_LSAN_SUPPRESSIONS must name the leak checker's suppressions file"
#endif

namespace e2e {

namespace {

std::string StatusText(const ExitStatus& status) {
  return status.exited ? "exit status " + std::to_string(status.code) : "signal " + std::to_string(status.code);
}

}  // namespace

SanitizedAppTest::SanitizedAppTest() {
  // Set in the constructor, which GoogleTest runs before SetUp, so the size is in place when the
  // base set-up runs.
  screenWidth_ = 1024;
  screenHeight_ = 768;
}

void SanitizedAppTest::SetUp() {
  ExportSanitizerOptions(GLASSLATE_LSAN_SUPPRESSIONS);
  AppFixture::SetUp();
  // Needs the session's display name, so it comes after the base set-up; TearDown drops it before
  // the base tear-down.
  ping_ = std::make_unique<WindowPing>(Session().DisplayName());
}

void SanitizedAppTest::TearDown() {
  const std::string report = SanitizerReport(AppLog());
  const std::optional<ExitStatus> ended = Ended();
  const bool failed = ended && !(ended->exited && ended->code == 0);
  // A program still running, or one that ended with status 0, fails here only if its log holds a
  // report.
  if ((failed || !report.empty()) && !reportShown_)
    ADD_FAILURE() << "the program " << (ended ? "ended with " + StatusText(*ended) : std::string("runs on"))
                  << "; its sanitizer report:\n" << (report.empty() ? "(none)\n" : report);
  ping_.reset();
  AppFixture::TearDown();
}

std::optional<ExitStatus> SanitizedAppTest::Ended() {
  // The log is there once the program was started.
  if (!std::filesystem::exists(ArtifactDir() + "/app.log")) return std::nullopt;
  return App().Proc().Poll();
}

// Reads the whole log from its start each time, so an early report still shows in later checks. A
// missing file gives an empty string.
std::string SanitizedAppTest::AppLog() const {
  std::ifstream in(ArtifactDir() + "/app.log", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

::testing::AssertionResult SanitizedAppTest::RunsClean(const std::string& after) {
  // Any end counts as a failure here, even exit status 0, since the program should still be
  // running.
  const std::optional<ExitStatus> ended = Ended();
  const std::string report = SanitizerReport(AppLog());
  if (!ended && report.empty()) return ::testing::AssertionSuccess();
  reportShown_ = !report.empty();
  auto failure = ::testing::AssertionFailure() << "after " << after << ": ";
  if (ended) failure << "the program ended (" << StatusText(*ended) << ")";
  else failure << "the program runs on";
  return failure << "\n" << (report.empty() ? "no sanitizer report; log: " + ArtifactDir() + "/app.log" : report);
}

::testing::AssertionResult SanitizedAppTest::EndsClean() {
  const std::optional<ExitStatus> status = CloseApp();
  // The leak checker reports as the process exits, so the log is read only after closing.
  const std::string report = SanitizerReport(AppLog());
  reportShown_ = !report.empty();
  if (!status) return ::testing::AssertionFailure() << "the program did not end after its window was closed";
  if (status->exited && status->code == 0 && report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program ended with " << StatusText(*status) << "\n" << report;
}

bool SanitizedAppTest::InStep() { return ping_->RoundTrip(AppWindow(), kScreenTimeout); }

void SanitizedAppTest::DismissAnyMessageBox() {
  // A box may stand over another (an error raised while one was shown), and
  // one may go by itself (a key given before took it).
  for (int i = 0; i < 10; ++i) {
    const std::vector<Window> boxes = FindViewableWindowsByTitle(Dpy(), App().Title(), WindowKind::Dialog);
    if (boxes.empty()) return;
    const Window top = boxes.back();
    RequestActivate(Dpy(), top);
    // Return goes to whichever window has the focus, so wait until the box is active or has gone.
    WaitUntil(kScreenTimeout, [&] {
      const std::vector<long> active = LongProperty(Dpy(), Session().Root(), "_NET_ACTIVE_WINDOW");
      return !WindowIsViewable(Dpy(), top) || (active.size() == 1 && static_cast<Window>(active[0]) == top);
    });
    // Looked at again because a box that closed by itself would leave Return to another window.
    if (WindowIsViewable(Dpy(), top)) Input().Key(XK_Return);
    if (!WaitUntil(kScreenTimeout, [&] { return !WindowIsViewable(Dpy(), top); }))
      throw std::runtime_error("the message box did not close");
  }
  throw std::runtime_error("message boxes keep coming");
}

// Only a pass that finds no box returns true; after a dismissal everything is checked again, up to
// ten passes.
bool SanitizedAppTest::Settle() {
  for (int i = 0; i < 10; ++i) {
    // The toolkit answers a ping as it reads it and delivers the input read
    // with it just after: the second ping comes back once that input was
    // handled, and a message box it raised was asked for. Syncing with the
    // window manager then has that box mapped.
    if (!InStep() || !InStep()) return false;
    Session().SyncWithWindowManager();
    if (FindViewableWindowsByTitle(Dpy(), App().Title(), WindowKind::Dialog).empty()) return true;
    DismissAnyMessageBox();
  }
  return false;
}

bool SanitizedAppTest::CoversTheScreen() {
  // By its size: Ctrl + arrows move the picture too.
  const Rect c = Client();
  return c.width == Session().Width() && c.height == Session().Height();
}

::testing::AssertionResult SanitizedAppTest::ChooseMode(const ModeButton& mode) {
  Click(mode.spot);
  // The shape tells capture modes, which fill the screen, from the others, but not one capture
  // mode from another.
  if (Eventually("", [&] { return CoversTheScreen() == mode.capture; })) return ::testing::AssertionSuccess();
  const Rect c = Client();
  return ::testing::AssertionFailure() << "the window did not take the shape of \"" << mode.name << "\": its client area is "
                                       << c.width << "x" << c.height << " at " << c.x << "," << c.y;
}

void SanitizedAppTest::TypeNumberInto(Spot edit, const std::string& number) {
  const bool negative = !number.empty() && number[0] == '-';
  const size_t e = number.find_first_of("eE");
  const std::string mantissa = number.substr(negative ? 1 : 0, e == std::string::npos ? std::string::npos
                                                                                       : e - (negative ? 1 : 0));
  std::string exponent = e == std::string::npos ? "" : number.substr(e + 1);
  const bool negativeExponent = !exponent.empty() && exponent[0] == '-';
  if (negativeExponent) exponent.erase(0, 1);
  // Also guarantees the last exponent digit that is typed first below.
  if (mantissa.empty() || (e != std::string::npos && exponent.empty()))
    throw std::invalid_argument("not a number of the form [-]digits[.digits][e[-]digits]: " + number);

  SelectAllIn(edit);
  if (exponent.empty()) {
    Input().Type(mantissa);
  } else {
    // The last exponent digit goes in first and the rest before it, so the field never ends in a
    // bare "e". For "-1e10" it reads "1", "10", "1e0", "1e10"; for "1e-300" it passes through
    // "1e0", "1e-0" and "1e-30".
    Input().Type(mantissa + exponent.back());
    Input().Key(XK_Left);
    Input().Type(std::string(1, number[e]));
    if (negativeExponent) Input().Type("-");
    Input().Type(exponent.substr(0, exponent.size() - 1));
  }
  // The sign comes last, put in front with Home, so "-" never stands alone.
  if (negative) {
    Input().Key(XK_Home);
    Input().Type("-");
  }
}

}  // namespace e2e
