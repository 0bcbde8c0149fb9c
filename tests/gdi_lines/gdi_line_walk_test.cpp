// The core's line walk against GDI's own pixels: a table of lines drawn by
// gdi_line_probe.exe under Wine (MoveToEx and LineTo with a one-pixel pen
// on a DIB section, copy and not-XOR), each compared pixel for pixel with
// what WalkLine gives for the same surface. And the Windows shell's canvas,
// which hands GDI no line it cannot take, against the walk for lines with
// ends anywhere in the 32-bit range.
//
// The table: every direction up to four pixels each way (all eight
// octants, the axes and diagonals, lines of one to four pixels, the first
// half-way cases), longer half-way cases in all eight orientations, lines
// thousands of pixels long across the surface, lines ending exactly at its
// edges, and seeded lines through it whose ends lie up to 25,000 px outside.
// (Beyond that Wine's cutting arithmetic, 32 bits wide, wraps; the core's
// walk for ends anywhere in the 32-bit range is held to GDI's rule in the
// unit tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "line_probe_picture.h"
#include "platform/line_raster.h"
#include "process.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min(), kIntMax = std::numeric_limits<int32_t>::max();

struct Line {
  int32_t x0, y0, x1, y1;
  int mode;
  uint32_t pen;  // 0xRRGGBB
};

std::string Describe(const Line& l) {
  std::ostringstream out;
  out << "(" << l.x0 << ", " << l.y0 << ") to (" << l.x1 << ", " << l.y1 << ") "
      << (l.mode == gdi_lines::kNotXor ? "not-XOR" : "copy") << " pen " << std::hex << l.pen;
  return out.str();
}

using Pixels = std::map<std::pair<int64_t, int64_t>, uint32_t>;

std::vector<Line> Table() {
  std::vector<Line> lines;
  // The pens: the program's black in both modes, and colours.
  const Line pens[] = {{0, 0, 0, 0, gdi_lines::kCopy, 0x123456},
                       {0, 0, 0, 0, gdi_lines::kNotXor, 0x000000},
                       {0, 0, 0, 0, gdi_lines::kNotXor, 0x209045},
                       {0, 0, 0, 0, gdi_lines::kCopy, 0x000000}};
  size_t pen = 0;
  const auto add = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const Line& p = pens[pen++ % std::size(pens)];
    lines.push_back({x0, y0, x1, y1, p.mode, p.pen});
  };
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      if (dx != 0 || dy != 0) add(800, 600, 800 + dx, 600 + dy);
  // Half-way points: an even length across an odd number of pixels, or
  // lengths with small common factors, in all eight orientations.
  const std::pair<int32_t, int32_t> directions[] = {{6, 3}, {10, 5}, {8, 2}, {12, 9}, {30, 9}, {40, 1}, {402, 201}};
  for (auto [a, b] : directions)
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) {
        add(700, 500, 700 + sx * a, 500 + sy * b);
        add(900, 700, 900 + sx * b, 700 + sy * a);
      }
  // Long lines across the surface.
  add(5, 7, 1595, 1193);
  add(1590, 3, 11, 1197);
  add(0, 600, 1598, 601);
  add(1598, 601, 0, 600);
  add(800, 0, 801, 1198);
  add(801, 1198, 800, 0);
  add(0, 0, 1199, 1199);
  add(1599, 1199, 400, 0);
  add(3, 1100, 1597, 40);
  // Ending at, or starting just beyond, each edge.
  add(10, 10, kWidth, 337);
  add(kWidth, 900, 20, 1);
  add(1500, 20, 37, kHeight);
  add(-1, 8, 900, 1150);
  add(700, -1, 200, 1100);
  // Seeded lines through a point of the surface, ends far outside, in
  // directions of small whole numbers (half-way points at the edges).
  std::mt19937 random(31);
  std::uniform_int_distribution<int32_t> unit(-9, 9), reach(0, 2500), inX(-3, kWidth + 2), inY(-3, kHeight + 2),
      far(-25000, 25000);
  for (int n = 0; n < 120; ++n) {
    const int32_t ux = unit(random), uy = unit(random), before = reach(random), after = reach(random);
    const int32_t tx = inX(random), ty = inY(random);
    if (ux == 0 && uy == 0) continue;
    add(tx - ux * before, ty - uy * before, tx + ux * after, ty + uy * after);
  }
  for (int n = 0; n < 40; ++n) add(far(random), far(random), far(random), far(random));
  return lines;
}

Pixels ByTheWalk(const Line& l) {
  Pixels out;
  glasslate::WalkLine({l.x0, l.y0}, {l.x1, l.y1}, kWidth, kHeight, [&](int64_t x, int64_t y) {
    out[{x, y}] = gdi_lines::Drawn(l.mode, l.pen, gdi_lines::Background(x, y));
  });
  return out;
}

// Lines from a point of the surface to an end far beyond GDI's range, at
// the 32-bit limits, in directions of small whole numbers give or take a
// pixel: many pass within a hair of half-way between two pixels, where a
// line cut short by a rounded end steps elsewhere.
std::vector<Line> FarTable() {
  std::vector<Line> lines;
  std::mt19937 random(2027);
  std::uniform_int_distribution<int32_t> inX(0, kWidth - 1), inY(0, kHeight - 1), ratio(1, 7), nudge(-1, 1),
      slack(0, 999);
  const auto clampToInt = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, kIntMin, kIntMax)); };
  for (int n = 0; n < 200; ++n) {
    const int32_t x0 = inX(random), y0 = inY(random);
    const int64_t p = ratio(random), q = ratio(random);
    const int64_t sx = n % 2 ? 1 : -1, sy = n % 4 < 2 ? 1 : -1;
    const int64_t run = kIntMax - slack(random);
    int64_t x1 = x0 + sx * run, y1 = y0 + sy * (run * q / p) + nudge(random);
    if (n % 8 >= 4) std::swap(x1, y1);  // steep ones too, from the far end
    const Line& pen = n % 3 ? Line{0, 0, 0, 0, gdi_lines::kNotXor, 0x000000} : Line{0, 0, 0, 0, gdi_lines::kCopy, 0x123456};
    if (n % 5 == 0) lines.push_back({clampToInt(x1), clampToInt(y1), x0, y0, pen.mode, pen.pen});
    else lines.push_back({x0, y0, clampToInt(x1), clampToInt(y1), pen.mode, pen.pen});
  }
  // Right across the whole range, and lines GDI takes as they are.
  lines.push_back({kIntMin, kIntMin, kIntMax, kIntMax - 5, gdi_lines::kNotXor, 0});
  lines.push_back({kIntMax, 600, kIntMin, 601, gdi_lines::kCopy, 0});
  lines.push_back({5, 7, 1595, 1193, gdi_lines::kNotXor, 0});
  lines.push_back({-20000, 5000, 20000, -4000, gdi_lines::kCopy, 0x123456});
  return lines;
}

// The probe's pixels for each line, in the table's order.
std::vector<Pixels> ByGdi(const std::vector<Line>& lines, const std::string& dir, bool throughCanvas,
                          std::string& problem) {
  const std::string in = dir + "/lines.txt", outPath = dir + "/pixels.txt", log = dir + "/wine.log";
  {
    std::ofstream table(in);
    table << kWidth << " " << kHeight << "\n";
    for (const Line& l : lines)
      table << l.x0 << " " << l.y0 << " " << l.x1 << " " << l.y1 << " " << l.mode << " " << std::hex << l.pen
            << std::dec << "\n";
  }
  e2e::ProcessOptions options;
  options.argv = {"wine", GLASSLATE_GDI_LINE_PROBE, in, outPath};
  if (throughCanvas) options.argv.push_back("canvas");
  options.env = {{"WINEPREFIX", GLASSLATE_WINE_PREFIX}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
  options.logPath = log;
  e2e::Process probe(options);
  const std::optional<e2e::ExitStatus> status = probe.WaitFor(std::chrono::minutes(4));
  if (!status) {
    probe.Stop();
    problem = "the probe did not finish (log: " + log + ")";
    return {};
  }
  if (!status->exited || status->code != 0) {
    problem = "the probe failed with status " + std::to_string(status->code) + " (log: " + log + ")";
    return {};
  }
  std::vector<Pixels> result;
  std::ifstream pixels(outPath);
  std::string word;
  while (pixels >> word) {
    if (word == "line") {
      size_t n = 0;
      pixels >> n;
      if (n != result.size()) {
        problem = "the probe's output is out of step at line " + std::to_string(n);
        return {};
      }
      result.emplace_back();
    } else if (word == "end") {
      continue;
    } else {
      int64_t x = std::stoll(word), y = 0;
      std::string colour;
      pixels >> y >> colour;
      if (result.empty()) {
        problem = "pixels before the first line in " + outPath;
        return {};
      }
      result.back()[{x, y}] = static_cast<uint32_t>(std::stoul(colour, nullptr, 16));
    }
  }
  if (result.size() != lines.size())
    problem = "the probe drew " + std::to_string(result.size()) + " of " + std::to_string(lines.size()) + " lines";
  return result;
}

std::string Difference(const Pixels& gdi, const Pixels& walk) {
  std::ostringstream out;
  int shown = 0;
  size_t count = 0;
  const auto note = [&](const char* what, const std::pair<int64_t, int64_t>& p) {
    ++count;
    if (shown++ < 8) out << " " << what << " (" << p.first << ", " << p.second << ")";
  };
  for (const auto& [p, c] : gdi) {
    const auto it = walk.find(p);
    if (it == walk.end()) note("only GDI", p);
    else if (it->second != c) note("other colour", p);
  }
  for (const auto& [p, c] : walk)
    if (!gdi.count(p)) note("only the walk", p);
  return count ? std::to_string(count) + " pixels differ:" + out.str() : "";
}

class GdiLineWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(GLASSLATE_GDI_LINE_PROBE))
        << GLASSLATE_GDI_LINE_PROBE << " is missing: build it with scripts/test-win32.sh";
    ASSERT_TRUE(std::filesystem::exists(std::string(GLASSLATE_WINE_PREFIX) + "/system.reg"))
        << "the Wine prefix " << GLASSLATE_WINE_PREFIX << " is not prepared: run scripts/test-win32.sh";
    ASSERT_FALSE(e2e::FindOnPath("wine").empty()) << "wine is not installed";
  }

  void TearDown() override {
    // Let the prefix's server go before the next Wine test starts its own.
    e2e::ProcessOptions wait;
    wait.argv = {"wineserver", "-w"};
    wait.env = {{"WINEPREFIX", GLASSLATE_WINE_PREFIX}};
    e2e::Process waiter(wait);
    if (!waiter.WaitFor(std::chrono::seconds(30))) waiter.Stop();
  }

  // Draws the lines under Wine and compares each with the walk.
  void ExpectTheWalksPixels(const std::vector<Line>& lines, bool throughCanvas) {
    const std::string dir = std::string(GLASSLATE_ARTIFACTS) + "/" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    std::string problem;
    const std::vector<Pixels> gdi = ByGdi(lines, dir, throughCanvas, problem);
    ASSERT_TRUE(problem.empty()) << problem;
    size_t differing = 0, gdiPixels = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      gdiPixels += gdi[i].size();
      const std::string diff = Difference(gdi[i], ByTheWalk(lines[i]));
      if (diff.empty()) continue;
      ++differing;
      ADD_FAILURE() << "line " << i << ", " << Describe(lines[i]) << ": " << diff;
    }
    // The table must draw: a probe that drew nothing would match nothing.
    EXPECT_GT(gdiPixels, 100000u);
    EXPECT_EQ(differing, 0u) << "of " << lines.size() << " lines";
  }
};

TEST_F(GdiLineWalkTest, TheWalkDrawsGdisPixelsForEveryLineOfTheTable) { ExpectTheWalksPixels(Table(), false); }

TEST_F(GdiLineWalkTest, TheWindowsCanvasDrawsTheWalksPixelsForEndsBeyondGdisRange) {
  ExpectTheWalksPixels(FarTable(), true);
}

}  // namespace
