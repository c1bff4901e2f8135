// glibc's allocator thresholds, raised once so that large blocks are reused rather than mapped and unmapped.
#include "base/HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

void keepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    // glibc's largest mapping threshold on 64-bit systems; every buffer a frame needs lies below it.
    constexpr int LargestHeapBlock = 32 << 20;
    // Free memory kept at the top of the heap before it is given back.
    constexpr int KeptAtTop = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, KeptAtTop);
#endif
}

} // namespace base
