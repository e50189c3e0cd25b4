#include <algorithm>

#include "core/parallel/KernelPolicy.h"
#include "core/parallel/UsableCores.h"
#include "core/parallel/WorkPool.h"

namespace kovis {

void ForEachRowBlock(int rows, std::size_t bytesPerRow, const KernelPolicy& policy,
                     const std::function<void(int, int)>& body) {
    if (rows <= 0) return;
    static const auto cores = static_cast<std::size_t>(UsableCores());
    std::size_t blocks = policy.maxThreads > 0 ? static_cast<std::size_t>(policy.maxThreads) : cores;
    const std::size_t totalBytes = bytesPerRow * static_cast<std::size_t>(rows);
    blocks = std::min(blocks, totalBytes / std::max<std::size_t>(policy.minBytesPerThread, 1));
    blocks = std::clamp<std::size_t>(blocks, 1, static_cast<std::size_t>(rows));
    if (blocks == 1) {
        body(0, rows);
        return;
    }
    // Block b covers rows [rows b / blocks, rows (b + 1) / blocks).
    auto boundary = [&](std::size_t block) {
        return static_cast<int>(static_cast<long long>(rows) * static_cast<long long>(block) /
                                static_cast<long long>(blocks));
    };
    WorkPool::Shared().Run(static_cast<int>(blocks), [&](int block) {
        const auto b = static_cast<std::size_t>(block);
        body(boundary(b), boundary(b + 1));
    });
}

}  // namespace kovis
