#pragma once
// Allocations the allocator refused, as the decoder process sees them. The decoder's own malloc
// records each refusal here, so a failure HDF5 reports only as "memory allocation failed" can be
// told apart: a request that alone exceeds the memory cap (a size read from a damaged object, as a
// rule) is not the cap being reached by what was decoded so far.
#include <cstdint>

namespace kovis::hdf {

struct FailedAllocations {
    std::uint64_t count = 0;    // refusals since the last TakeFailedAllocations
    std::uint64_t largest = 0;  // bytes of the largest refused request
    // Of those, refused by an AllocationCeiling (not by the memory cap), and the ceiling then.
    std::uint64_t overCeiling = 0;
    std::uint64_t ceiling = 0;
};

// Called by the allocator on a refusal; lock-free and allocation-free.
void RecordFailedAllocation(std::uint64_t bytes) noexcept;
// The same for a request refused because it passed the ceiling in force.
void RecordCeilingRefusal(std::uint64_t bytes) noexcept;

// Whether refusals are recorded in this process at all (the decoder's allocator does; a
// sanitizer's allocator, or a process without the decoder's allocator, does not).
void SetFailedAllocationsWatched(bool watched) noexcept;
bool FailedAllocationsWatched() noexcept;

// The refusals since the last call; starts counting afresh.
FailedAllocations TakeFailedAllocations() noexcept;
// The same, leaving the count as it is.
FailedAllocations PeekFailedAllocations() noexcept;

// While one lives (and refusals are watched), the allocator refuses any single request above
// `bytes`, and records it, as if the memory were not there: HDF5 then gives up on what needed
// it at the first allocation instead of decoding it whole. For the decoder's one decoding thread;
// no effect where refusals are not watched (then Active() is false).
class AllocationCeiling {
public:
    explicit AllocationCeiling(std::uint64_t bytes) noexcept;
    ~AllocationCeiling();
    AllocationCeiling(const AllocationCeiling&) = delete;
    AllocationCeiling& operator=(const AllocationCeiling&) = delete;
    static bool Active() noexcept;

private:
    std::uint64_t m_previous;
};

// For the allocator: the ceiling in force, 0 for none.
std::uint64_t CurrentAllocationCeiling() noexcept;

}  // namespace kovis::hdf
