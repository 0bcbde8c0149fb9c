// Keeps blocks of up to a few megabytes in the heap. Every gauge redraw
// builds the see-through shape in long lists of rectangles; left to its
// defaults the allocator maps such blocks afresh each time and hands them
// back, and the page faults of touching them again cost more than the work
// itself. Call once at start, before anything is allocated.
#pragma once

namespace glasslate {

void KeepMidSizedBlocksInTheHeap();

}  // namespace glasslate
