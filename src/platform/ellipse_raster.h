// The pixels of an ellipse's outline and of its arcs, worked out exactly
// for any box of 32-bit coordinates and only where they fall inside a clip
// rectangle: a nearly straight arc with a box far larger than the screen
// costs what its visible part costs.
//
// The ellipse is the one inscribed in a box whose right column and bottom
// row are left out: for the box (l, t)-(r, b) it touches columns l and r - 1
// and rows t and b - 1. Its outline is the union of two roundings of the
// true curve: in every pixel column the pixel nearest to where the curve
// crosses it, and in every pixel row the pixel nearest to where it crosses
// that. Each outline pixel therefore lies within half a pixel of the curve,
// the outline is 8-connected, and no pixel comes twice (a not-XOR pen
// drawing it twice restores the picture).
//
// All arithmetic is in integers: coordinates are doubled so that the centre
// and the semi-axes are whole numbers, and every comparison is of 128-bit
// products, which hold any box within the 32-bit range.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace glasslate {

// One run of pixels on row y, columns x0..x1 inclusive.
using PixelRunSink = std::function<void(int32_t y, int32_t x0, int32_t x1)>;

// The outline of the ellipse inscribed in (x1, y1)-(x2, y2) (corners in any
// order) between the ray from its centre through (x3, y3) and the ray
// through (x4, y4), counterclockwise on screen; the whole outline when the
// rays coincide. A point on the centre stands for the ray to the right.
// Runs come row by row from the top, left to right, only inside `clip`.
void ForEachArcRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4, const TRect& clip, const PixelRunSink& outline);

// The whole outline, and, when `inside` is given, the pixels enclosed by it
// (never an outline pixel), both only inside `clip`.
void ForEachEllipseRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRect& clip,
                       const PixelRunSink& outline, const PixelRunSink* inside = nullptr);

}  // namespace glasslate
