/*
 * Relaxed atomics tally the sizes of refused requests for the whole process until a reader drains
 * them or just peeks. The ceiling is separate state that a scoped object swaps in and out, and it
 * stays zero unless watching was switched on first.
 */
#include "core/hdf/FailedAllocations.h"

#include <atomic>

namespace kovis::hdf {
namespace {

std::atomic<bool> g_watched{false};
std::atomic<std::uint64_t> g_count{0};
std::atomic<std::uint64_t> g_largest{0};
std::atomic<std::uint64_t> g_ceiling{0};
std::atomic<std::uint64_t> g_overCeiling{0};
std::atomic<std::uint64_t> g_refusingCeiling{0};

}  // namespace

void RecordFailedAllocation(std::uint64_t bytes) noexcept {
    g_count.fetch_add(1, std::memory_order_relaxed);
    std::uint64_t largest = g_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `largest`: with 100 stored and 300 offered, another thread's 500
    // ends the loop and stays.
    while (bytes > largest && !g_largest.compare_exchange_weak(largest, bytes, std::memory_order_relaxed)) {
    }
}

void RecordCeilingRefusal(std::uint64_t bytes) noexcept {
    // Counted here too, so `overCeiling` is a part of `count`, not an addition to it.
    RecordFailedAllocation(bytes);
    g_overCeiling.fetch_add(1, std::memory_order_relaxed);
    // Kept apart from the live ceiling, which may be gone by the time the refusals are taken.
    g_refusingCeiling.store(g_ceiling.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void SetFailedAllocationsWatched(bool watched) noexcept { g_watched.store(watched, std::memory_order_relaxed); }

bool FailedAllocationsWatched() noexcept { return g_watched.load(std::memory_order_relaxed); }

FailedAllocations TakeFailedAllocations() noexcept {
    FailedAllocations taken;
    taken.count = g_count.exchange(0, std::memory_order_relaxed);
    taken.largest = g_largest.exchange(0, std::memory_order_relaxed);
    taken.overCeiling = g_overCeiling.exchange(0, std::memory_order_relaxed);
    taken.ceiling = g_refusingCeiling.exchange(0, std::memory_order_relaxed);
    return taken;
}

FailedAllocations PeekFailedAllocations() noexcept {
    return {g_count.load(std::memory_order_relaxed), g_largest.load(std::memory_order_relaxed),
            g_overCeiling.load(std::memory_order_relaxed), g_refusingCeiling.load(std::memory_order_relaxed)};
}

// Ceilings nest: 200 inside 1000 puts 1000 back when it ends, so they must end in reverse order.
AllocationCeiling::AllocationCeiling(std::uint64_t bytes) noexcept
    : m_previous(g_ceiling.exchange(FailedAllocationsWatched() ? bytes : 0, std::memory_order_relaxed)) {}

AllocationCeiling::~AllocationCeiling() { g_ceiling.store(m_previous, std::memory_order_relaxed); }

bool AllocationCeiling::Active() noexcept { return g_ceiling.load(std::memory_order_relaxed) != 0; }

std::uint64_t CurrentAllocationCeiling() noexcept { return g_ceiling.load(std::memory_order_relaxed); }

}  // namespace kovis::hdf
