// Times what the user waits for after pressing keys: from the first key
// press to the screen standing still again, on the running X display.
//
// The screen is the whole root window, read again and again through shared
// memory (XShmGetImage). It stands still once no read has differed from the
// one before it for HOLD_MS, the processes listed in STEP_PROBE_PIDS (the X
// server, the program, the window manager...) have been idle over that
// time, and it differs from the screen before the presses; the time
// reported is when the first read of that final picture came back. The
// keys go through XTest, to whichever window has the keyboard focus, from a
// thread of their own so they keep their pace while the screen is read.
//
//   step_probe keys PRESSES INTERVAL_MS HOLD_MS TIMEOUT_S
//     Waits for the screen to stand still (at most TIMEOUT_S), then holds
//     Shift and types Right PRESSES times, INTERVAL_MS apart. Prints the
//     milliseconds from the first press to the screen standing still, or
//     "timeout" when it has not within TIMEOUT_S of the first press.
//
//   step_probe still HOLD_MS TIMEOUT_S
//     Waits for the screen to stand still, as before the presses; exit
//     status 1 when it has not within TIMEOUT_S.
//
//   step_probe owned SELECTION
//     Exit status 0 when some client owns that selection (a compositing
//     manager owns _NET_WM_CM_S0 once it runs), 1 when none does.
//
//   step_probe cpu PRESSES INTERVAL_MS HOLD_MS TIMEOUT_S [SPAN_MS]
//     Where the time of a step goes, without reading the screen (the reads
//     would load the X server): waits until the processes listed in
//     STEP_PROBE_PIDS are idle, takes each one's idle use over HOLD_MS, types
//     as "keys" does, and follows their CPU time (/proc/PID/task/*/schedstat)
//     every 5 ms until they have been idle for HOLD_MS. Prints the
//     milliseconds from the first press to their last busy moment, then
//     each process's CPU milliseconds up to then less its idle use, in the
//     order listed; "timeout" when they are not idle within TIMEOUT_S.
//     With SPAN_MS, the CPU time over the first SPAN_MS after the first
//     press instead, and SPAN_MS in place of the last busy moment.
//
//   step_probe floor TRIALS HOLD_MS
//     The method's own floor: draws a small square on the root window (no
//     program in between) and times it the same way, TRIALS times. Prints
//     the median milliseconds and the median time of one full-screen read.
//
//   step_probe damage WINDOW PRESSES INTERVAL_MS HOLD_MS TIMEOUT_S
//     What a step puts on WINDOW (a window id, as xdotool prints it): types
//     as "keys" does and gathers the window's damage (XDamage, every
//     rectangle as drawn) until none has come for HOLD_MS. Prints the union
//     of those rectangles, one "X Y WIDTH HEIGHT" a line, in the window's
//     coordinates, then on stderr their count and area; exit status 1 when
//     nothing was damaged within TIMEOUT_S.
//
//   step_probe standin WIDTH HEIGHT RECTS_FILE
//     A stand-in for the program, to measure a desktop's own cost against:
//     a plain managed top-level named "Glasslate stand-in" with a 32-bit
//     ARGB visual, mostly fully transparent with opaque lines, that at each
//     press of Right puts the rectangles of RECTS_FILE (as "damage" prints
//     them) anew through shared memory, the lines moved on. It runs until
//     killed.
//
// STEP_PROBE_GAP_MS (default 2) is the pause between reads while the screen
// moves, which leaves the X server time for the program being timed.
// STEP_PROBE_VERBOSE=1 prints every change of the screen on stderr.
// STEP_PROBE_QUIET_PERCENT (default 2) is the share of a core under which
// the watched processes count as idle.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../shm_screen_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of every thread of one process, in nanoseconds; 0 once it is gone.
long long ProcessCpuNs(long pid) {
  long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    long long ns = 0;
    if (stat >> ns) total += ns;
  }
  closedir(dir);
  return total;
}

std::vector<long> WatchedPids() {
  std::vector<long> pids;
  if (const char* list = std::getenv("STEP_PROBE_PIDS")) {
    std::istringstream in(list);
    for (long pid; in >> pid;) pids.push_back(pid);
  }
  return pids;
}

// Holds Shift and types Right `presses` times, `intervalMs` apart from
// `start`, on a connection of its own; sets `done` once the server has them.
void Type(Display* keys, int presses, int intervalMs, Clock::time_point start, std::atomic<bool>& done) {
  const KeyCode shift = XKeysymToKeycode(keys, XK_Shift_L), right = XKeysymToKeycode(keys, XK_Right);
  XTestFakeKeyEvent(keys, shift, True, CurrentTime);
  for (int i = 0; i < presses; ++i) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<long>(i) * intervalMs));
    XTestFakeKeyEvent(keys, right, True, CurrentTime);
    XTestFakeKeyEvent(keys, right, False, CurrentTime);
    XFlush(keys);
  }
  XTestFakeKeyEvent(keys, shift, False, CurrentTime);
  XSync(keys, False);
  done = true;
}

// Two readers in turn, so every read can be compared with the one before
// it without copying.
class Watcher {
 public:
  Watcher(Display* d) : d_(d) {
    const int screen = DefaultScreen(d);
    const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
    readers_[0] = std::make_unique<ScreenReader>(d, w, h);
    readers_[1] = std::make_unique<ScreenReader>(d, w, h);
    const char* gap = std::getenv("STEP_PROBE_GAP_MS");
    gap_ = std::chrono::microseconds(static_cast<long>(1000 * (gap ? std::atof(gap) : 2.0)));
    verbose_ = std::getenv("STEP_PROBE_VERBOSE") != nullptr;
    pids_ = WatchedPids();
    const char* quiet = std::getenv("STEP_PROBE_QUIET_PERCENT");
    quietShare_ = (quiet ? std::atof(quiet) : 2.0) / 100;
  }
  bool Ok() const { return readers_[0]->Ok() && readers_[1]->Ok(); }

  // Reads the screen once, `gap` after the read before. Returns whether
  // it differs from the read before; Latest() is the new picture.
  bool Next(Clock::duration gap) {
    if (reads_ > 0) std::this_thread::sleep_for(gap);
    current_ ^= 1;
    const Clock::time_point start = Clock::now();
    readers_[current_]->Read();
    const Clock::duration took = Clock::now() - start;
    readTimes_.push_back(Ms(took));
    readNs_ += std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
    ++reads_;
    return reads_ == 1 || !readers_[current_]->Same(*readers_[current_ ^ 1]);
  }
  const ScreenReader& Latest() const { return *readers_[current_]; }

  // Reads until nothing has changed for `hold`, at most until `deadline`.
  bool WaitStill(Clock::duration hold, Clock::time_point deadline) {
    const std::atomic<bool> done{true};
    return Still(nullptr, Clock::now(), done, hold, deadline) >= 0;
  }

  // Reads from `start` until the screen stands still with `done` set and,
  // when `before` is given, differs from it. Returns the milliseconds from
  // `start` to the first read of that picture; -1 when it does not come
  // before `deadline`.
  //
  // Standing still: no read has changed for `hold` and, over that time, the
  // watched processes have used under 2 % of a core. A screen can stay put
  // for seconds while the X server works through one long request (a read
  // waits behind it), or while the program computes, so unchanged reads
  // alone prove nothing. Reads come every few milliseconds until 200 ms
  // pass without a change; then every 50 ms, so that the reads themselves
  // hardly add to the X server's time, and any busy stretch brings the fast
  // reads back.
  double Still(const std::vector<char>* before, Clock::time_point start, const std::atomic<bool>& done,
               Clock::duration hold, Clock::time_point deadline) {
    constexpr auto kFastFor = std::chrono::milliseconds(200), kSlowGap = std::chrono::milliseconds(50),
                   kWindow = std::chrono::milliseconds(250);
    const double kQuietShare = quietShare_;
    Clock::time_point lastChange = start;
    bool changed = before == nullptr;  // the latest picture differs from `before`
    bool fast = true;
    Clock::time_point windowStart{}, quietSince{};
    long long windowCpu = 0;
    while (Clock::now() < deadline) {
      if (Next(fast ? gap_ : std::chrono::duration_cast<Clock::duration>(kSlowGap))) {
        lastChange = Clock::now();
        if (before) changed = !Latest().Same(*before);
        fast = true;
        if (verbose_)
          std::fprintf(stderr, "probe %9.2f ms: the screen changes%s\n", Ms(lastChange - start),
                       changed ? "" : " (not from the picture before)");
      }
      const Clock::time_point now = Clock::now();
      if (!changed || !done.load()) continue;
      if (fast) {
        if (now - lastChange < kFastFor) continue;
        fast = false;
        windowStart = quietSince = now;
        windowCpu = CpuNs() - readNs_;
        continue;
      }
      if (now - windowStart < kWindow) continue;
      const long long cpu = CpuNs() - readNs_;  // the reads' own cost left out
      const double share = static_cast<double>(cpu - windowCpu) / static_cast<double>((now - windowStart).count());
      windowStart = now;
      windowCpu = cpu;
      if (share > kQuietShare) {
        if (verbose_) std::fprintf(stderr, "probe %9.2f ms: still, but %.0f %% busy\n", Ms(now - start), 100 * share);
        fast = true;
        continue;
      }
      if (now - quietSince >= hold) return Ms(lastChange - start);
    }
    return -1;
  }

  // CPU time of every thread of the watched processes, in nanoseconds.
  long long CpuNs() const {
    long long total = 0;
    for (long pid : pids_) total += ProcessCpuNs(pid);
    return total;
  }

  std::vector<char> Copy() const { return std::vector<char>(Latest().Data(), Latest().Data() + Latest().Bytes()); }
  double MedianReadMs() {
    if (readTimes_.empty()) return 0;
    std::nth_element(readTimes_.begin(), readTimes_.begin() + static_cast<long>(readTimes_.size() / 2),
                     readTimes_.end());
    return readTimes_[readTimes_.size() / 2];
  }

 private:
  Display* d_;
  std::unique_ptr<ScreenReader> readers_[2];
  int current_ = 0;
  long reads_ = 0;
  std::vector<double> readTimes_;
  Clock::duration gap_{};
  std::vector<long> pids_;
  long long readNs_ = 0;  // the time all reads took, about what the X server spent on them
  double quietShare_ = 0.02;  // of a core, among the watched processes
  bool verbose_ = false;
};

double TimeKeys(Display* d, Display* keys, int presses, int intervalMs, int holdMs, int timeoutS);

int Keys(int presses, int intervalMs, int holdMs, int timeoutS) {
  Display* d = XOpenDisplay(nullptr);
  Display* keys = XOpenDisplay(nullptr);  // the key thread's own connection
  if (!d || !keys) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(keys, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "no XTest on this display\n");
    return 2;
  }
  const double ms = TimeKeys(d, keys, presses, intervalMs, holdMs, timeoutS);
  if (ms == -2) {
    std::fprintf(stderr, "cannot read the screen through shared memory\n");
    return 2;
  }
  if (ms < 0)
    std::printf("timeout\n");
  else
    std::printf("%.1f\n", ms);
  XCloseDisplay(keys);
  XCloseDisplay(d);
  return ms < 0 ? 1 : 0;
}

// The milliseconds from the first press to the screen standing still; -1
// on a timeout, -2 when the screen cannot be read.
double TimeKeys(Display* d, Display* keys, int presses, int intervalMs, int holdMs, int timeoutS) {
  Watcher watcher(d);
  if (!watcher.Ok()) return -2;
  const auto hold = std::chrono::milliseconds(holdMs);
  const auto timeout = std::chrono::seconds(timeoutS);
  if (!watcher.WaitStill(hold, Clock::now() + timeout)) return -1;  // never still before the presses
  const std::vector<char> before = watcher.Copy();
  std::atomic<bool> done{false};
  const Clock::time_point start = Clock::now();
  std::thread typist([&] { Type(keys, presses, intervalMs, start, done); });
  const double ms = watcher.Still(&before, start, done, hold, start + timeout);
  typist.join();
  return ms;
}

// Each watched process's CPU nanoseconds.
std::vector<long long> CpuEach(const std::vector<long>& pids) {
  std::vector<long long> each;
  for (long pid : pids) each.push_back(ProcessCpuNs(pid));
  return each;
}

long long Sum(const std::vector<long long>& v) {
  long long total = 0;
  for (long long x : v) total += x;
  return total;
}

// Follows the watched processes every 5 ms from `start` until, with `done`
// set, none of the polls of the last `hold` was busy (more than half a core
// among them: the work of a step keeps a core busy, while a caret's blink or
// a clock's tick is a sliver). Returns the time of the last busy poll and
// the CPU time then in `atLast`; Clock::time_point{} on a timeout.
Clock::time_point LastBusy(const std::vector<long>& pids, Clock::time_point start, const std::atomic<bool>& done,
                           Clock::duration hold, Clock::time_point deadline, std::vector<long long>& atLast) {
  constexpr auto kPoll = std::chrono::milliseconds(5);
  constexpr double kBusyShare = 0.5;
  atLast = CpuEach(pids);
  long long before = Sum(atLast);
  Clock::time_point polled = start, last = start;
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    const Clock::time_point now = Clock::now();
    std::vector<long long> each = CpuEach(pids);
    const long long total = Sum(each);
    if (static_cast<double>(total - before) > kBusyShare * static_cast<double>((now - polled).count())) {
      last = now;
      atLast = std::move(each);
    }
    before = total;
    polled = now;
    if (done.load() && now - last >= hold) return last;
  }
  return Clock::time_point{};
}

int Cpu(int presses, int intervalMs, int holdMs, int timeoutS, int spanMs) {
  Display* keys = XOpenDisplay(nullptr);
  if (!keys) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  const std::vector<long> pids = WatchedPids();
  const auto hold = std::chrono::milliseconds(holdMs);
  const auto timeout = std::chrono::seconds(timeoutS);
  std::vector<long long> base;
  const std::atomic<bool> idle{true};
  if (LastBusy(pids, Clock::now(), idle, hold, Clock::now() + timeout, base) == Clock::time_point{}) {
    std::printf("timeout\n");
    return 1;
  }
  // What each process uses when idle (a caret's blink, a compositor's
  // repaint of it), over `hold`, is taken off its time in the step.
  const std::vector<long long> idleFrom = CpuEach(pids);
  const Clock::time_point idleStart = Clock::now();
  std::this_thread::sleep_for(hold);
  base = CpuEach(pids);
  const double idleSpan = static_cast<double>((Clock::now() - idleStart).count());
  std::atomic<bool> done{false};
  const Clock::time_point start = Clock::now();
  std::thread typist([&] { Type(keys, presses, intervalMs, start, done); });
  std::vector<long long> atLast;
  Clock::time_point last;
  if (spanMs > 0) {
    // The CPU time over a span given (what the user waited, as timed from
    // the screen), as a process busy now and then long after would make
    // the last busy moment say little.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(spanMs));
    last = Clock::now();
    atLast = CpuEach(pids);
  } else {
    last = LastBusy(pids, start, done, hold, start + timeout, atLast);
  }
  typist.join();
  XCloseDisplay(keys);
  if (last == Clock::time_point{}) {
    std::printf("timeout\n");
    return 1;
  }
  const double span = static_cast<double>((last - start).count());
  std::printf("%.1f", Ms(last - start));
  for (size_t i = 0; i < pids.size(); ++i) {
    const double idleNs = static_cast<double>(base[i] - idleFrom[i]) * span / idleSpan;
    std::printf(" %.1f", std::max(0.0, static_cast<double>(atLast[i] - base[i]) - idleNs) / 1e6);
  }
  std::printf("\n");
  return 0;
}

int Floor(int trials, int holdMs) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  Watcher watcher(d);
  if (!watcher.Ok()) {
    std::fprintf(stderr, "cannot read the screen through shared memory\n");
    return 2;
  }
  const Window root = DefaultRootWindow(d);
  GC gc = XCreateGC(d, root, 0, nullptr);
  XSetSubwindowMode(d, gc, IncludeInferiors);  // drawn over every window, as the screen shows it
  const auto hold = std::chrono::milliseconds(holdMs);
  std::vector<double> times;
  const std::atomic<bool> done{true};
  for (int i = 0; i < trials; ++i) {
    if (!watcher.WaitStill(hold, Clock::now() + std::chrono::seconds(20))) break;
    const std::vector<char> before = watcher.Copy();
    XSetForeground(d, gc, (i % 2) ? 0xFF20FF : 0x20FF20);
    const Clock::time_point start = Clock::now();
    XFillRectangle(d, root, gc, 8 + 4 * i, 8, 16, 16);
    XFlush(d);
    const double ms = watcher.Still(&before, start, done, hold, start + std::chrono::seconds(20));
    if (ms < 0) break;
    times.push_back(ms);
  }
  if (times.empty()) {
    std::printf("timeout\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("%.2f %.2f\n", times[times.size() / 2], watcher.MedianReadMs());
  return 0;  // the display closes with the process, after the watcher
}

int Still(int holdMs, int timeoutS) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  Watcher watcher(d);
  if (!watcher.Ok()) return 2;
  const bool still =
      watcher.WaitStill(std::chrono::milliseconds(holdMs), Clock::now() + std::chrono::seconds(timeoutS));
  return still ? 0 : 1;  // the display closes with the process, after the watcher
}

int Owned(const char* selection) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  const bool owned = XGetSelectionOwner(d, XInternAtom(d, selection, False)) != None;
  XCloseDisplay(d);
  return owned ? 0 : 1;
}

struct Rect {
  int x, y, w, h;
};

// The union of `rects` clipped to w x h, as rows of runs merged downwards
// where a run repeats the one above: no pixel twice.
std::vector<Rect> Union(const std::vector<Rect>& rects, int w, int h) {
  std::vector<char> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (const Rect& r : rects)
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) mask[static_cast<size_t>(y) * w + x] = 1;
  std::vector<Rect> out;
  std::vector<size_t> open;  // the runs of the row above, as indices into out
  for (int y = 0; y < h; ++y) {
    std::vector<size_t> row;
    const char* m = &mask[static_cast<size_t>(y) * w];
    for (int x = 0; x < w;) {
      if (!m[x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < w && m[end]) ++end;
      size_t found = out.size();
      for (size_t i : open)
        if (out[i].x == x && out[i].w == end - x && out[i].y + out[i].h == y) found = i;
      if (found == out.size())
        out.push_back({x, y, end - x, 1});
      else
        ++out[found].h;
      row.push_back(found);
      x = end;
    }
    open = std::move(row);
  }
  return out;
}

int StepDamage(unsigned long window, int presses, int intervalMs, int holdMs, int timeoutS) {
  Display* d = XOpenDisplay(nullptr);
  Display* keys = XOpenDisplay(nullptr);
  if (!d || !keys) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  int damageEvent, damageError;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "no DAMAGE on this display\n");
    return 2;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, window, &attributes)) return 2;
  const Damage damage = XDamageCreate(d, window, XDamageReportRawRectangles);
  XSync(d, False);
  // What came before the presses (a caret, a late paint) is not the step's.
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
  }
  std::atomic<bool> done{false};
  const Clock::time_point start = Clock::now();
  std::thread typist([&] { Type(keys, presses, intervalMs, start, done); });
  std::vector<Rect> rects;
  Clock::time_point last = start;
  const auto hold = std::chrono::milliseconds(holdMs);
  while (Clock::now() < start + std::chrono::seconds(timeoutS)) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != damageEvent + XDamageNotify) continue;
      const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
      rects.push_back({n.area.x, n.area.y, n.area.width, n.area.height});
      last = Clock::now();
      if (std::getenv("STEP_PROBE_VERBOSE"))
        std::fprintf(stderr, "probe %9.2f ms: damage %d,%d %dx%d\n", Ms(last - start), n.area.x, n.area.y,
                     n.area.width, n.area.height);
    }
    if (done.load() && !rects.empty() && Clock::now() - last >= hold) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  typist.join();
  XDamageDestroy(d, damage);
  XCloseDisplay(keys);
  XCloseDisplay(d);
  if (rects.empty()) return 1;
  long long area = 0;
  const std::vector<Rect> merged = Union(rects, attributes.width, attributes.height);
  for (const Rect& r : merged) {
    std::printf("%d %d %d %d\n", r.x, r.y, r.w, r.h);
    area += static_cast<long long>(r.w) * r.h;
  }
  std::fprintf(stderr, "%zu rectangles drawn, %zu in their union, %lld pixels of %dx%d (%.0f %%)\n", rects.size(),
               merged.size(), area, attributes.width, attributes.height,
               100.0 * static_cast<double>(area) / (static_cast<double>(attributes.width) * attributes.height));
  return 0;
}

// One picture of the stand-in's in shared memory.
struct ShmPicture {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
};

// The stand-in's picture number `phase`: fully transparent but for opaque
// dark lines, 24 pixels apart, moved by 8 from one phase to the next.
bool MakePicture(Display* d, Visual* visual, int w, int h, int phase, ShmPicture& p) {
  p.image = XShmCreateImage(d, visual, 32, ZPixmap, nullptr, &p.shm, static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!p.image) return false;
  const size_t bytes = static_cast<size_t>(p.image->bytes_per_line) * static_cast<size_t>(h);
  p.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (p.shm.shmid < 0) return false;
  p.shm.shmaddr = p.image->data = static_cast<char*>(shmat(p.shm.shmid, nullptr, 0));
  if (p.shm.shmaddr == reinterpret_cast<char*>(-1)) return false;
  p.shm.readOnly = True;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(p.image->data + static_cast<ptrdiff_t>(y) * p.image->bytes_per_line);
    for (int x = 0; x < w; ++x) row[x] = ((x + y + 8 * phase) % 24 == 0) ? 0xFF202020u : 0u;
  }
  const bool attached = XShmAttach(d, &p.shm);
  XSync(d, False);
  shmctl(p.shm.shmid, IPC_RMID, nullptr);
  return attached;
}

int StandIn(int w, int h, const char* rectsFile) {
  std::vector<Rect> rects;
  {
    std::ifstream in(rectsFile);
    for (Rect r; in >> r.x >> r.y >> r.w >> r.h;)
      if (r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h) rects.push_back(r);
  }
  if (rects.empty()) rects.push_back({0, 0, w, h});
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  const int screen = DefaultScreen(d);
  XVisualInfo info;
  if (!XMatchVisualInfo(d, screen, 32, TrueColor, &info)) {
    std::fprintf(stderr, "no 32-bit visual\n");
    return 2;
  }
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(d, RootWindow(d, screen), info.visual, AllocNone);
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask;
  const Window window = XCreateWindow(d, RootWindow(d, screen), 8, 32, static_cast<unsigned>(w),
                                      static_cast<unsigned>(h), 0, 32, InputOutput, info.visual,
                                      CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  XStoreName(d, window, "Glasslate stand-in");
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(d, window, &hints);
  constexpr int kPhases = 3;  // neither one press nor ten comes back to the picture before
  ShmPicture pictures[kPhases];
  for (int i = 0; i < kPhases; ++i)
    if (!MakePicture(d, info.visual, w, h, i, pictures[i])) {
      std::fprintf(stderr, "cannot put pictures through shared memory\n");
      return 2;
    }
  GC gc = XCreateGC(d, window, 0, nullptr);
  XMapWindow(d, window);
  const KeyCode right = XKeysymToKeycode(d, XK_Right);
  int phase = 0;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == Expose) {
      // Only what the pictures hold: a window manager may make the window
      // larger for a while.
      const int x = std::min(e.xexpose.x, w), y = std::min(e.xexpose.y, h);
      XShmPutImage(d, window, gc, pictures[phase].image, x, y, x, y,
                   static_cast<unsigned>(std::min(e.xexpose.width, w - x)),
                   static_cast<unsigned>(std::min(e.xexpose.height, h - y)), False);
    } else if (e.type == KeyPress && e.xkey.keycode == right) {
      phase = (phase + 1) % kPhases;
      for (const Rect& r : rects)
        XShmPutImage(d, window, gc, pictures[phase].image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), False);
    }
    XFlush(d);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "keys" && argc == 6)
    return Keys(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (what == "cpu" && (argc == 6 || argc == 7))
    return Cpu(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
               argc == 7 ? std::atoi(argv[6]) : 0);
  if (what == "still" && argc == 4) return Still(std::atoi(argv[2]), std::atoi(argv[3]));
  if (what == "damage" && argc == 7)
    return StepDamage(std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                  std::atoi(argv[6]));
  if (what == "standin" && argc == 5) return StandIn(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
  if (what == "owned" && argc == 3) return Owned(argv[2]);
  if (what == "floor" && argc == 4) return Floor(std::atoi(argv[2]), std::atoi(argv[3]));
  std::fprintf(stderr,
               "usage: step_probe keys PRESSES INTERVAL_MS HOLD_MS TIMEOUT_S\n"
               "       step_probe cpu PRESSES INTERVAL_MS HOLD_MS TIMEOUT_S [SPAN_MS]\n"
               "       step_probe still HOLD_MS TIMEOUT_S\n"
               "       step_probe damage WINDOW PRESSES INTERVAL_MS HOLD_MS TIMEOUT_S\n"
               "       step_probe standin WIDTH HEIGHT RECTS_FILE\n"
               "       step_probe owned SELECTION\n"
               "       step_probe floor TRIALS HOLD_MS\n");
  return 2;
}
