// The line segments a drawing made on a recording canvas: every segment in
// the system is a MoveTo to its start followed by a LineTo to its end.
#pragma once

#include <vector>

#include "platform/recording_canvas.h"
#include "platform/types.h"

namespace glasslate::testing {

struct Segment {
  TPoint from, to;
  friend bool operator==(const Segment&, const Segment&) = default;
};

inline std::vector<Segment> DrawnSegments(const RecordingCanvas& canvas) {
  std::vector<Segment> out;
  TPoint at;
  for (const DrawCall& c : canvas.Calls()) {
    if (c.op == DrawOp::MoveTo) at = {c.args[0], c.args[1]};
    if (c.op == DrawOp::LineTo) out.push_back({at, {c.args[0], c.args[1]}});
  }
  return out;
}

}  // namespace glasslate::testing
