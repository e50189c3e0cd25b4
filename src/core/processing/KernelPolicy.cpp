/*
 * Splits a kernel's rows into contiguous blocks and checks its two pictures beforehand. The
 * calling thread hands out the first blocks, runs the last one itself and then joins the workers,
 * so the caller's buffers and captured references need to live no longer than the call.
 */
#include "core/processing/KernelPolicy.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace kovis {

void ForEachRowBlock(int rows, std::size_t bytesPerRow, const KernelPolicy& policy,
                     const std::function<void(int, int)>& body) {
    if (rows <= 0) return;
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t threads = policy.maxThreads > 0 ? static_cast<std::size_t>(policy.maxThreads) : cores;
    std::size_t totalBytes = bytesPerRow * static_cast<std::size_t>(rows);
    // With the default 256 KiB per thread, a 1 MiB job gets at most 4 threads; a quotient of 0 is
    // raised to 1 by the clamp.
    threads = std::min(threads, totalBytes / std::max<std::size_t>(policy.minBytesPerThread, 1));
    threads = std::clamp<std::size_t>(threads, 1, static_cast<std::size_t>(rows));
    if (threads == 1) {
        body(0, rows);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    // Computed in 64 bits, since rows x blocks may exceed an int. 10 rows on 3 threads end at 3, 6
    // and 10.
    auto blockEnd = [&](std::size_t block) {
        return static_cast<int>(static_cast<long long>(rows) * static_cast<long long>(block + 1) /
                                static_cast<long long>(threads));
    };
    int begin = 0;
    for (std::size_t block = 0; block + 1 < threads; ++block) {
        int end = blockEnd(block);
        try {
            workers.emplace_back(body, begin, end);
        } catch (const std::system_error&) {
            body(begin, end);  // no thread to be had: do the block here
        }
        begin = end;
    }
    body(begin, rows);
    for (auto& worker : workers) worker.join();
}

void RequireSameShape(const ConstPixelPlane& source, const PixelPlane& destination) {
    if (source.width != destination.width || source.height != destination.height ||
        source.stride != destination.stride)
        throw std::invalid_argument("source and destination pictures differ in size");
    // The shapes are equal by now, so checking the source covers the destination too.
    if (source.width < 0 || source.height < 0 || source.stride < RowStride(source.width))
        throw std::invalid_argument("picture layout is not valid");
    bool hasPixels = source.width > 0 && source.height > 0;
    if (hasPixels && (!source.bits || !destination.bits))
        throw std::invalid_argument("picture has no pixels");
    if (hasPixels && source.bits == destination.bits)
        throw std::invalid_argument("source and destination must be different pictures");
}

}  // namespace kovis
