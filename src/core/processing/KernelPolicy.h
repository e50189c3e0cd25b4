#pragma once
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "core/image/PixelPlane.h"

namespace kovis {

// How a processing kernel may run. Every path gives the same bytes; tests run them all against
// each other, the product uses the defaults.
struct KernelPolicy {
    int vectorBytes = 64;                    // widest vector a fast path may use (64, 32, 16); 0: plain path
    int maxThreads = 0;                      // 0: one thread per core
    std::size_t minBytesPerThread = 1 << 18; // below this a thread costs more than it saves
};

// Runs body(firstRow, endRow) over the rows [0, rows), split into contiguous blocks that run on
// their own threads; a small job runs on the calling thread alone. `body` must not throw.
void ForEachRowBlock(int rows, std::size_t bytesPerRow, const KernelPolicy& policy,
                     const std::function<void(int, int)>& body);

// Source and destination of a kernel: two different buffers of the same shape.
void RequireSameShape(const ConstPixelPlane& source, const PixelPlane& destination);

}  // namespace kovis
