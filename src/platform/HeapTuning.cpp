#include "platform/HeapTuning.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ocrelis::platform {

void keepFreedHeapForReuse() {
#if defined(__GLIBC__)
  static std::once_flag once;
  // 8 MB of free memory at the top of the heap is kept for the next allocations.
  std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024); });
#endif
}

}  // namespace ocrelis::platform
