// Measures how long a program takes to put a frozen picture of the desktop
// on screen, on the running X display (a private Xvfb with a window
// manager; see measure.sh).
//
// The desktop gets a distinctive pattern (root background) with a few
// marker squares drawn over it, so a frozen picture can be told from the
// live desktop and from a picture taken at another moment.
//
//   capture_probe app TITLE CLICK_X CLICK_Y LEAVE_X LEAVE_Y TOOL_W TOOL_H -- program args...
//     Starts the program, waits for its window (by title) to settle, then
//     clicks at client (CLICK_X, CLICK_Y); the markers change colour in the
//     same batch, before the program can read the screen. Times until the
//     window covers the whole desktop from (0, 0), has painted all of it
//     since it took that size (DAMAGE extension: a window mapped but not
//     painted yet would show the old screen, which looks the same), and the
//     screen shows the desktop as it was at the click, outside the
//     program's former outer bounds and its toolbar (TOOL_W x TOOL_H at the
//     top-left). Then checks the picture stays frozen while the desktop
//     changes under it, clicks at screen (LEAVE_X, LEAVE_Y) to leave, and
//     prints "<ms> <idle VmRSS kB> <capture VmRSS kB> <after leaving VmRSS kB>".
//
//   capture_probe peer CLASS -- program args...
//     Starts the program and times until a window of that WM_CLASS covers
//     the whole desktop and shows a changed (dimmed) copy of it at nearly
//     every sample point; then checks that it stays frozen while the
//     desktop changes under it. Prints "<ms>".
//
// Exit status 0 on success; 1 when no frozen picture came within 20 s or it
// did not stay frozen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../shm_screen_reader.h"
#include "process.h"
#include "x_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

struct Offset {
  int x, y;
};

constexpr uint32_t kMarkerBefore = 0x20FF20, kMarkerAtClick = 0xFF20FF;
constexpr uint32_t kChangedDesktop = 0xFFFF20;
constexpr int kMarkerSize = 24;

// No component below 64, so neither black nor any marker colour occurs.
uint32_t PatternAt(int x, int y) {
  const uint32_t r = 64 + static_cast<uint32_t>(x % 191), g = 64 + static_cast<uint32_t>(y % 191);
  const uint32_t b = 64 + static_cast<uint32_t>((x + 2 * y) % 127);
  return r << 16 | g << 8 | b;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CAPTURE_PROBE_VERBOSE=1 prints what was seen when, on stderr.
void Note(Clock::time_point start, const char* what) {
  static const bool verbose = std::getenv("CAPTURE_PROBE_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "probe %8.2f ms: %s\n", MsSince(start), what);
}

class Probe {
 public:
  Probe(Display* d) : d_(d), root_(DefaultRootWindow(d)) {
    const int screen = DefaultScreen(d);
    w_ = DisplayWidth(d, screen);
    h_ = DisplayHeight(d, screen);
    gc_ = XCreateGC(d, root_, 0, nullptr);
  }
  int W() const { return w_; }
  int H() const { return h_; }

  // The pattern as the root's background, so whatever the window manager
  // uncovers shows it again.
  void PaintDesktop() {
    const int screen = DefaultScreen(d_);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(d_, screen));
    Pixmap pixmap = XCreatePixmap(d_, root_, static_cast<unsigned>(w_), static_cast<unsigned>(h_), depth);
    std::vector<uint32_t> pixels(static_cast<size_t>(w_) * static_cast<size_t>(h_));
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) pixels[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] = PatternAt(x, y);
    XImage* image = XCreateImage(d_, DefaultVisual(d_, screen), depth, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                                 static_cast<unsigned>(w_), static_cast<unsigned>(h_), 32, 0);
    XPutImage(d_, pixmap, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(w_), static_cast<unsigned>(h_));
    image->data = nullptr;
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(d_, root_, pixmap);
    XFreePixmap(d_, pixmap);
    XClearWindow(d_, root_);
    XSync(d_, False);
  }

  void ChangeDesktop() {
    XSetWindowBackground(d_, root_, kChangedDesktop);
    XClearWindow(d_, root_);
    XSync(d_, False);
  }

  // Marker squares spread over the screen, away from `avoid`.
  void PlaceMarkers(const std::vector<Rect>& avoid) {
    markers_.clear();
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 5; ++j) {
        const int x = w_ * i / 6 - kMarkerSize / 2, y = h_ * j / 6 - kMarkerSize / 2;
        const Rect r{x, y, x + kMarkerSize, y + kMarkerSize};
        if (std::none_of(avoid.begin(), avoid.end(), [&](const Rect& a) { return a.Overlaps(r); }))
          markers_.push_back(r);
      }
  }
  // Drawn on the root, so clipped by any window over it.
  void DrawMarkers(uint32_t colour) {
    XSetForeground(d_, gc_, colour);
    for (const Rect& r : markers_)
      XFillRectangle(d_, root_, gc_, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                     static_cast<unsigned>(r.bottom - r.top));
  }
  uint32_t ExpectedAt(int x, int y, uint32_t markerColour) const {
    for (const Rect& r : markers_)
      if (r.Contains(x, y)) return markerColour;
    return PatternAt(x, y);
  }
  size_t MarkerCount() const { return markers_.size(); }

  // The topmost viewable client window with this title; 0 when none.
  Window FindByTitle(const char* title) {
    const std::vector<Window> found = e2e::FindViewableWindowsByTitle(d_, title);
    return found.empty() ? 0 : found.back();
  }

  // The topmost viewable window whose WM_CLASS names contain `name` (any
  // case). The tree is walked without a server grab, which would stall the
  // program being timed.
  Window FindByClass(const char* name) {
    const std::vector<Window> found = e2e::FindViewableWindows(
        d_,
        [&](Window w) {
          XClassHint hint{};
          if (!XGetClassHint(d_, w, &hint)) return false;
          const bool match = (hint.res_name && strcasestr(hint.res_name, name)) ||
                             (hint.res_class && strcasestr(hint.res_class, name));
          if (hint.res_name) XFree(hint.res_name);
          if (hint.res_class) XFree(hint.res_class);
          return match;
        },
        e2e::TreeWalk::Live);
    return found.empty() ? 0 : found.back();
  }

  // The window's rectangle on the root when it is viewable.
  std::optional<Rect> Viewable(Window w) {
    const std::optional<e2e::Rect> r = w ? e2e::ViewableClientRect(d_, w) : std::nullopt;
    if (!r) return std::nullopt;
    return Rect{r->x, r->y, r->x + r->width, r->y + r->height};
  }

  Window TopLevelOf(Window w) {
    for (;;) {
      Window rootReturn, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (!XQueryTree(d_, w, &rootReturn, &parent, &children, &n)) return w;
      if (children) XFree(children);
      if (parent == root_ || parent == 0) return w;
      w = parent;
    }
  }

  // `top` and the windows inside it, each with its origin in top's
  // coordinates.
  void CollectTree(Window top, Window w, std::vector<std::pair<Window, Offset>>& out) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d_, w, top, 0, 0, &x, &y, &child);
    out.emplace_back(w, Offset{x, y});
    Window rootReturn, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d_, w, &rootReturn, &parent, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) CollectTree(top, children[i], out);
    if (children) XFree(children);
  }

  // The other top-level windows of the client's program (same WM_CLASS),
  // each with its place on the root: a program may paint through a window
  // of its own beside the one the window manager frames (an
  // override-redirect surface, when no compositing manager runs).
  std::vector<std::pair<Window, Offset>> SurfacesBeside(Window client, Window frame) {
    std::vector<std::pair<Window, Offset>> out;
    XClassHint own{};
    if (!XGetClassHint(d_, client, &own)) return out;
    const std::string cls = own.res_class ? own.res_class : "";
    if (own.res_name) XFree(own.res_name);
    if (own.res_class) XFree(own.res_class);
    Window rootReturn, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d_, root_, &rootReturn, &parent, &children, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
      if (children[i] == frame) continue;
      XClassHint hint{};
      if (!XGetClassHint(d_, children[i], &hint)) continue;
      const bool same = hint.res_class && cls == hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      int x = 0, y = 0;
      Window child;
      if (same && XTranslateCoordinates(d_, children[i], root_, 0, 0, &x, &y, &child))
        out.emplace_back(children[i], Offset{x, y});
    }
    if (children) XFree(children);
    return out;
  }

  bool CoversDesktop(const std::optional<Rect>& r) const {
    return r && r->left == 0 && r->top == 0 && r->right == w_ && r->bottom == h_;
  }

 private:
  Display* d_;
  Window root_;
  int w_ = 0, h_ = 0;
  GC gc_;
  std::vector<Rect> markers_;
};

// The program after `--`, writing to the probe's own stdout and stderr.
e2e::ProcessOptions ProgramOptions(char** argv) {
  e2e::ProcessOptions options;
  for (char** a = argv; *a; ++a) options.argv.emplace_back(*a);
  options.inheritOutput = true;
  return options;
}

constexpr uint32_t kSkip = 0xFFFFFFFF;  // never a 24-bit screen value

// The desktop as the frozen picture must show it; kSkip where anything goes.
std::vector<uint32_t> ExpectedPicture(const Probe& probe, const std::vector<Rect>& skip, uint32_t markerColour) {
  std::vector<uint32_t> out(static_cast<size_t>(probe.W()) * static_cast<size_t>(probe.H()));
  size_t i = 0;
  for (int y = 0; y < probe.H(); ++y)
    for (int x = 0; x < probe.W(); ++x, ++i)
      out[i] = std::any_of(skip.begin(), skip.end(), [&](const Rect& r) { return r.Contains(x, y); })
                   ? kSkip
                   : probe.ExpectedAt(x, y, markerColour);
  return out;
}

// The screen equals `expected` wherever that is not kSkip; `sparse` looks
// at a grid of pixels only (a cheap first test).
bool Shows(const ScreenReader& screen, const Probe& probe, const std::vector<uint32_t>& expected, bool sparse) {
  const int step = sparse ? 37 : 1;
  for (int y = 0; y < probe.H(); y += step) {
    const uint32_t* want = expected.data() + static_cast<size_t>(y) * static_cast<size_t>(probe.W());
    for (int x = 0; x < probe.W(); x += step)
      if (want[x] != kSkip && want[x] != screen.At(x, y)) return false;
  }
  return true;
}

// Which pixels of the desktop a window has painted, one byte each (a
// window paints a picture in many rectangles that meet anywhere).
class PaintedPixels {
 public:
  PaintedPixels(int w, int h, const Rect& excluded) : w_(w), h_(h), painted_(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {
    Mark(excluded.left, excluded.top, excluded.right - excluded.left, excluded.bottom - excluded.top);
  }
  void Mark(int x, int y, int width, int height) {
    const int left = std::max(0, x), right = std::min(w_, x + width);
    if (left >= right) return;
    for (int row = std::max(0, y); row < std::min(h_, y + height); ++row)
      std::memset(painted_.data() + static_cast<size_t>(row) * static_cast<size_t>(w_) + static_cast<size_t>(left), 1,
                  static_cast<size_t>(right - left));
  }
  bool Complete() const { return std::memchr(painted_.data(), 0, painted_.size()) == nullptr; }
  std::string FirstMissing() const {
    const void* at = std::memchr(painted_.data(), 0, painted_.size());
    if (!at) return "none";
    const auto i = static_cast<size_t>(static_cast<const uint8_t*>(at) - painted_.data());
    return "(" + std::to_string(i % static_cast<size_t>(w_)) + ", " + std::to_string(i / static_cast<size_t>(w_)) + ")";
  }

 private:
  int w_, h_;
  std::vector<uint8_t> painted_;
};

int RunApp(Display* d, Probe& probe, char** argv) {
  const char* title = argv[0];
  const int clickX = std::atoi(argv[1]), clickY = std::atoi(argv[2]);
  const int leaveX = std::atoi(argv[3]), leaveY = std::atoi(argv[4]);
  const Rect toolbar{0, 0, std::atoi(argv[5]), std::atoi(argv[6])};
  char** program = argv + 8;
  ScreenReader screen(d, probe.W(), probe.H());
  if (!screen.Ok()) {
    std::fprintf(stderr, "no shared-memory screen read\n");
    return 1;
  }
  probe.PaintDesktop();
  probe.PlaceMarkers({});
  probe.DrawMarkers(kMarkerBefore);
  XSync(d, False);

  e2e::Process app(ProgramOptions(program));
  const auto fail = [&](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    app.Stop();
    return 1;
  };
  // The window, shown and settled: the same screen twice, 300 ms apart.
  Window client = 0;
  std::optional<Rect> clientRect;
  const auto startDeadline = Clock::now() + std::chrono::seconds(20);
  std::vector<uint32_t> last;
  for (;;) {
    if (Clock::now() > startDeadline || app.Poll()) return fail("the program's window did not settle");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client = probe.FindByTitle(title);
    clientRect = probe.Viewable(client);
    if (!clientRect || !screen.Read()) continue;
    std::vector<uint32_t> now;
    for (int y = 0; y < probe.H(); y += 7)
      for (int x = 0; x < probe.W(); x += 7) now.push_back(screen.At(x, y));
    if (now == last) break;
    last = std::move(now);
  }
  const Window frame = probe.TopLevelOf(client);
  const std::optional<Rect> outer = probe.Viewable(frame);
  if (!outer) return fail("no frame");
  const Rect before = *outer;
  probe.PlaceMarkers({before, toolbar});
  if (probe.MarkerCount() == 0) return fail("no room for markers");
  probe.DrawMarkers(kMarkerBefore);
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) return fail("the display lacks DAMAGE");
  XSelectInput(d, client, StructureNotifyMask);
  // The window and every window inside it, with its place in the window:
  // a program may paint through child windows of its own.
  std::vector<std::pair<Window, Offset>> painters;
  probe.CollectTree(client, client, painters);
  std::vector<Damage> damages;
  for (const auto& [w, offset] : painters) damages.push_back(XDamageCreate(d, w, XDamageReportRawRectangles));
  // Those beside it, at their places on the root, which follow their moves.
  std::vector<std::pair<Window, Offset>> surfaces = probe.SurfacesBeside(client, frame);
  for (const auto& [w, origin] : surfaces) {
    XSelectInput(d, w, StructureNotifyMask);
    damages.push_back(XDamageCreate(d, w, XDamageReportRawRectangles));
  }
  XTestFakeMotionEvent(d, -1, clientRect->left + clickX, clientRect->top + clickY, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // hover repaint out of the way
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
  }
  const long idleKb = app.ResidentKb();
  // Made before the click: the probe must not be busy while it times.
  const std::vector<uint32_t> expected = ExpectedPicture(probe, {before, toolbar}, kMarkerAtClick);
  PaintedPixels painted(probe.W(), probe.H(), toolbar);

  // The click; the markers change before the program can have read the
  // screen (the server sends it the click only after this batch), so a
  // picture taken before the click shows the wrong markers.
  const auto start = Clock::now();
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  probe.DrawMarkers(kMarkerAtClick);
  XFlush(d);

  // Done when the window covers the desktop, has painted every part of it
  // since the click (a window that is mapped but not painted shows the old
  // screen, which looks just like a frozen picture), and the screen shows
  // the desktop as it was at the click.
  bool fullSize = false;
  const auto deadline = start + std::chrono::seconds(20);
  double ms = -1;
  while (Clock::now() < deadline) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ConfigureNotify && e.xconfigure.window == client) {
        fullSize = e.xconfigure.width == probe.W() && e.xconfigure.height == probe.H();
        Note(start, fullSize ? "window at the desktop's size" : "window resized");
      } else if (e.type == ConfigureNotify) {
        for (auto& [w, origin] : surfaces)
          if (e.xconfigure.window == w) origin = Offset{e.xconfigure.x, e.xconfigure.y};
      } else if (e.type == damageEvent + XDamageNotify) {
        // Damage is what reached the screen, in the window's coordinates;
        // the window's content moves with it.
        const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
        for (const auto& [w, offset] : painters)
          if (n.drawable == w) painted.Mark(offset.x + n.area.x, offset.y + n.area.y, n.area.width, n.area.height);
        for (const auto& [w, origin] : surfaces)
          if (n.drawable == w) painted.Mark(origin.x + n.area.x, origin.y + n.area.y, n.area.width, n.area.height);
      }
    }
    if (fullSize && painted.Complete() && probe.CoversDesktop(probe.Viewable(client)) && screen.Read()) {
      // On screen by the time the read returned; the comparing is not counted.
      const double readMs = MsSince(start);
      if (Shows(screen, probe, expected, true) && Shows(screen, probe, expected, false)) {
        ms = readMs;
        break;
      }
      Note(start, "painted, picture not right yet");
    }
    if (app.Poll()) return fail("the program ended");
    // Wake for the next event from the server, or look again after 1 ms.
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    if (!XPending(d)) poll(&fd, 1, 1);
  }
  for (const Damage damage : damages) XDamageDestroy(d, damage);
  if (ms < 0 && screen.Read()) {
    const std::string why = "timed out: full size " + std::to_string(fullSize) + ", first unpainted pixel " + painted.FirstMissing() + ", covering " +
                            std::to_string(probe.CoversDesktop(probe.Viewable(client))) + ", picture right " +
                            std::to_string(Shows(screen, probe, expected, false));
    Note(start, why.c_str());
  }
  if (ms < 0) return fail("no frozen picture within 20 s");

  // Frozen: the desktop changes under the window, the screen does not.
  probe.ChangeDesktop();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (!screen.Read() || !Shows(screen, probe, expected, false))
    return fail("the picture did not stay frozen");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const long captureKb = app.ResidentKb();

  // Leave capture and let the window settle back at its bounds.
  XTestFakeMotionEvent(d, -1, leaveX, leaveY, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  const auto leaveDeadline = Clock::now() + std::chrono::seconds(10);
  bool back = false;
  while (Clock::now() < leaveDeadline && !back) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Window w = probe.FindByTitle(title);
    const std::optional<Rect> r = probe.Viewable(w);
    back = r && r->right - r->left == clientRect->right - clientRect->left &&
           r->bottom - r->top == clientRect->bottom - clientRect->top;
  }
  if (!back) return fail("the window did not return to its bounds");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const long afterKb = app.ResidentKb();
  app.Stop();
  std::printf("%.1f %ld %ld %ld\n", ms, idleKb, captureKb, afterKb);
  return 0;
}

int RunPeer(Display* d, Probe& probe, char** argv) {
  const char* wmClass = argv[0];
  char** program = argv + 2;
  ScreenReader screen(d, probe.W(), probe.H());
  if (!screen.Ok()) {
    std::fprintf(stderr, "no shared-memory screen read\n");
    return 1;
  }
  probe.PaintDesktop();
  probe.PlaceMarkers({});
  probe.DrawMarkers(kMarkerBefore);
  XSync(d, False);

  // Sample points: a grid over the whole screen.
  std::vector<std::pair<int, int>> samples;
  for (int y = 5; y < probe.H(); y += probe.H() / 24)
    for (int x = 5; x < probe.W(); x += probe.W() / 40) samples.emplace_back(x, y);
  const auto changedShare = [&] {
    size_t n = 0;
    for (auto [x, y] : samples) n += screen.At(x, y) != probe.ExpectedAt(x, y, kMarkerBefore);
    return static_cast<double>(n) / static_cast<double>(samples.size());
  };

  const auto start = Clock::now();
  e2e::Process peer(ProgramOptions(program));
  const auto fail = [&](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    peer.Stop();
    return 1;
  };
  const auto deadline = start + std::chrono::seconds(20);
  double ms = -1;
  Window w = 0;
  while (Clock::now() < deadline) {
    if (!probe.CoversDesktop(probe.Viewable(w))) w = probe.FindByClass(wmClass);
    if (probe.CoversDesktop(probe.Viewable(w)) && screen.Read()) {
      const double readMs = MsSince(start);
      if (changedShare() >= 0.99) {
        ms = readMs;
        break;
      }
    }
    if (peer.Poll()) return fail("the peer ended");
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  if (ms < 0) return fail("no frozen frame within 20 s");
  std::vector<uint32_t> shown;
  for (auto [x, y] : samples) shown.push_back(screen.At(x, y));
  probe.ChangeDesktop();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (!screen.Read()) return fail("cannot read the screen");
  size_t same = 0;
  for (size_t i = 0; i < samples.size(); ++i) same += screen.At(samples[i].first, samples[i].second) == shown[i];
  if (static_cast<double>(same) < 0.99 * static_cast<double>(samples.size()))
    return fail("the peer's frame did not stay frozen");
  peer.Stop();
  std::printf("%.1f\n", ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool app = argc >= 10 && std::strcmp(argv[1], "app") == 0 && std::strcmp(argv[9], "--") == 0;
  const bool peer = argc >= 5 && std::strcmp(argv[1], "peer") == 0 && std::strcmp(argv[3], "--") == 0;
  if (!app && !peer) {
    std::fprintf(stderr,
                 "usage: %s app TITLE CLICK_X CLICK_Y LEAVE_X LEAVE_Y TOOL_W TOOL_H -- program args...\n"
                 "       %s peer CLASS -- program args...\n",
                 argv[0], argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);  // windows come and go while we look at them
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor) || !XShmQueryExtension(d)) {
    std::fprintf(stderr, "the display lacks XTEST or MIT-SHM\n");
    return 2;
  }
  Probe probe(d);
  int rc = 1;
  try {
    rc = app ? RunApp(d, probe, argv + 2) : RunPeer(d, probe, argv + 2);
  } catch (const std::runtime_error& e) {  // the program could not be started
    std::fprintf(stderr, "%s\n", e.what());
  }
  XCloseDisplay(d);
  return rc;
}
