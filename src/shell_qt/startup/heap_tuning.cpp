#include "shell_qt/startup/heap_tuning.h"

#include <malloc.h>

namespace glasslate {

void KeepMidSizedBlocksInTheHeap() {
  // Full-screen images still get mappings of their own and go back to the
  // system when released (large_image.h).
  constexpr int kMapFrom = 4 << 20;
  mallopt(M_MMAP_THRESHOLD, kMapFrom);
  mallopt(M_TRIM_THRESHOLD, 2 * kMapFrom);
}

}  // namespace glasslate
