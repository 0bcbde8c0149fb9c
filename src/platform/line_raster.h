// Straight lines: the pixels of a line with its end pixel left out, walked
// only where they fall inside a box.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/types.h"

namespace glasslate {

// The pixels of a line, as the Windows graphics interface draws a one-pixel
// pen: one pixel per column of an x-major line (|dx| > |dy|), else one per
// row, from the start's column (row) up to but not including the end's. In
// each the pixel nearest the true line is taken; where the line passes
// exactly half-way between two, the one with the smaller coordinate (the
// upper or the left one), whichever way the line runs. So a line and its
// reverse cover the same pixels but for their ends, and a line cut at the
// surface's edges keeps the very pixels it has uncut.
class LineSteps {
 public:
  LineSteps(TPoint from, TPoint to) {
    const int64_t dx = static_cast<int64_t>(to.x) - from.x, dy = static_cast<int64_t>(to.y) - from.y;
    xMajor_ = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    major0_ = xMajor_ ? from.x : from.y;
    minor0_ = xMajor_ ? from.y : from.x;
    const int64_t dMajor = xMajor_ ? dx : dy;
    step_ = dMajor < 0 ? -1 : 1;
    length_ = dMajor < 0 ? -dMajor : dMajor;
    dMinor_ = xMajor_ ? dy : dx;
  }

  bool XMajor() const { return xMajor_; }
  // +1 or -1: the way the major coordinate runs.
  int64_t Step() const { return step_; }
  bool MinorRises() const { return dMinor_ >= 0; }
  // The pixels are steps 0 .. Length() - 1.
  int64_t Length() const { return length_; }
  int64_t Major(int64_t i) const { return major0_ + step_ * i; }
  // The minor coordinate at step i: minor0 + dMinor * i / length rounded
  // to nearest, halves down, i.e. ceil((2 dMinor i - length) / (2 length)).
  // The product needs more than 64 bits for lines across the whole 32-bit
  // range (|dMinor| and i up to 2^32).
  int64_t Minor(int64_t i) const {
    const Wide num = static_cast<Wide>(2) * dMinor_ * i - length_;
    return minor0_ + static_cast<int64_t>(CeilDiv(num, static_cast<Wide>(2) * length_));
  }

  // Calls plot(x, y) for steps first .. last - 1, carrying the rounding
  // from step to step in 64 bits.
  template <typename Plot>
  void Walk(int64_t first, int64_t last, Plot&& plot) const {
    if (first >= last) return;
    const int64_t twoLength = 2 * length_, twoMinor = 2 * dMinor_;
    // minor = minor0 + c with c * 2length - slack = 2 dMinor i - length,
    // slack in [0, 2length).
    int64_t minor = Minor(first);
    const Wide num = static_cast<Wide>(2) * dMinor_ * first - length_;
    int64_t slack = static_cast<int64_t>(static_cast<Wide>(minor - minor0_) * twoLength - num);
    int64_t major = Major(first);
    const auto walk = [&](auto&& put) {
      for (int64_t i = first; i < last; ++i) {
        put(major, minor);
        major += step_;
        slack -= twoMinor;
        if (slack < 0) {
          slack += twoLength;
          ++minor;
        } else if (slack >= twoLength) {
          slack -= twoLength;
          --minor;
        }
      }
    };
    if (xMajor_) walk([&](int64_t a, int64_t b) { plot(a, b); });
    else walk([&](int64_t a, int64_t b) { plot(b, a); });
  }

 private:
  __extension__ typedef __int128 Wide;

  static Wide FloorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
  }
  static Wide CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

  bool xMajor_ = true;
  int64_t major0_ = 0, minor0_ = 0, step_ = 1, length_ = 0, dMinor_ = 0;
};

// The steps of `line` whose major coordinate lies in [lo, hi).
inline void MajorStepsInside(const LineSteps& line, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
  const int64_t m0 = line.Major(0);
  int64_t a, b;  // steps with lo <= m0 + step * i < hi
  if (line.Step() > 0) {
    a = lo - m0;
    b = hi - m0;
  } else {
    a = m0 - hi + 1;
    b = m0 - lo + 1;
  }
  first = std::max(first, a);
  last = std::min(last, b);
}

// The steps of `line` whose minor coordinate lies in [lo, hi): the minor
// coordinate moves one way only, so the steps inside are found by halving.
inline void MinorStepsInside(const LineSteps& line, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
  if (first >= last) return;
  const bool rising = line.MinorRises();
  const int64_t m0 = line.Minor(first), m1 = line.Minor(last - 1);
  if (m0 >= lo && m0 < hi && m1 >= lo && m1 < hi) return;  // all inside
  // The first step in [first, last) where pred holds, pred false then true.
  const auto firstWhere = [&](auto pred) {
    int64_t a = first, b = last;
    while (a < b) {
      const int64_t mid = a + (b - a) / 2;
      if (pred(line.Minor(mid))) b = mid;
      else a = mid + 1;
    }
    return a;
  };
  if (rising) {
    const int64_t enter = firstWhere([&](int64_t m) { return m >= lo; });
    const int64_t leave = firstWhere([&](int64_t m) { return m >= hi; });
    first = enter;
    last = leave;
  } else {
    const int64_t enter = firstWhere([&](int64_t m) { return m < hi; });
    const int64_t leave = firstWhere([&](int64_t m) { return m < lo; });
    first = enter;
    last = leave;
  }
}

// Calls plot(x, y) for each pixel of the line from `from` to `to` (end pixel
// left out, as LineSteps says) that lies in the box [left, right) x
// [top, bottom). Only the steps inside the box are walked, so a line to a
// far-away (saturated) point costs what its visible part costs.
template <typename Plot>
void WalkLineIn(TPoint from, TPoint to, int64_t left, int64_t top, int64_t right, int64_t bottom, Plot&& plot) {
  if (from == to || right <= left || bottom <= top) return;
  const LineSteps line(from, to);
  int64_t first = 0, last = line.Length();
  if (line.XMajor()) {
    MajorStepsInside(line, left, right, first, last);
    MinorStepsInside(line, top, bottom, first, last);
  } else {
    MajorStepsInside(line, top, bottom, first, last);
    MinorStepsInside(line, left, right, first, last);
  }
  line.Walk(first, last, plot);
}

// The same in a width x height surface.
template <typename Plot>
void WalkLine(TPoint from, TPoint to, int64_t width, int64_t height, Plot&& plot) {
  WalkLineIn(from, to, 0, 0, width, height, plot);
}

}  // namespace glasslate
