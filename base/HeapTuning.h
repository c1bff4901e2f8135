// The process allocator's set-up for a frame loop that hands large vertex batches to the GL driver.
#pragma once

namespace base {

// Keeps large freed blocks in the heap for reuse instead of returning them to the system. The software GL
// driver allocates and frees buffers of several megabytes for every large draw; served straight from the
// system, each frame faults in all of their pages afresh, which made drawing several times slower
// depending on which allocations happened earlier in the run.
void keepLargeBlocksInHeap();

} // namespace base
