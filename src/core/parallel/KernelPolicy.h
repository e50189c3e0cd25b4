#pragma once
// How a kernel may run, and the one way kernels split their rows over threads.
#include <cstddef>
#include <functional>

namespace kovis {

// Every path gives the same bytes; tests run them all against each other, the product uses the
// defaults.
struct KernelPolicy {
    int vectorBytes = 64;                    // widest vector a fast path may use (64, 32, 16); 0: plain path
    int maxThreads = 0;                      // most row blocks run at once; 0: one per core
    std::size_t minBytesPerThread = 1 << 18; // below this a block costs more than it saves
};

// Runs body(firstRow, endRow) over the rows [0, rows), split into contiguous blocks that the
// shared worker pool and the calling thread run together; a small job runs on the calling thread
// alone, and so does everything when no worker thread could be started. Returns when every block
// is done. `body` must not throw; it may itself call ForEachRowBlock.
void ForEachRowBlock(int rows, std::size_t bytesPerRow, const KernelPolicy& policy,
                     const std::function<void(int, int)>& body);

}  // namespace kovis
