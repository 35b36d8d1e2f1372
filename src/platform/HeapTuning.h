#pragma once

namespace ocrelis::platform {

// Keeps freed heap memory in the process instead of handing it back to the system at once.
// Writing a workbook compresses each of its two dozen parts with a fresh deflate state of about
// 270 KB; glibc returns that memory to the system after every part (the heap shrinks and every
// core's TLB is flushed), which cost three quarters of the write. Safe to call from any thread
// and more than once; does nothing where the C library has no such setting.
void keepFreedHeapForReuse();

}  // namespace ocrelis::platform
