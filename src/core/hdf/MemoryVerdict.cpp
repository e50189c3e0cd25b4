#include "core/hdf/MemoryVerdict.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>

#include "core/hdf/HdfError.h"

namespace kovis::hdf {
namespace {

// HDF5's words for an allocation it could not make (H5MM and the free lists say the first, the
// minor code of the others is the second); "Resource unavailable" alone also marks sizes that
// do not fit a buffer, which is damage, not memory.
bool StackSaysAllocation(const std::string& stack) {
    return stack.find("allocation failed") != std::string::npos || stack.find("Can't allocate space") != std::string::npos;
}

std::string MiB(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

MemoryVerdict JudgeMemoryFailure(const MemoryFailureFacts& facts) {
    if (!facts.watched) {
        // Without the record only the library's words are left; our own code throws only when an
        // allocation was refused.
        if (facts.fromLibrary && !StackSaysAllocation(facts.stack)) return MemoryVerdict::NotMemory;
        return MemoryVerdict::LimitReached;
    }
    if (facts.refused.count == 0) return MemoryVerdict::NotMemory;
    const std::uint64_t largest = facts.refused.largest;
    const std::uint64_t limit = LimitInForce(facts.memoryLimit, facts.addressSpaceLimit);
    // A ceiling refuses only what the data cannot need (core/hdf/FailedAllocations.h).
    if (facts.fromLibrary && facts.refused.overCeiling > 0) return MemoryVerdict::Damaged;
    if (facts.fromLibrary && facts.machineBytes > 0 && largest > facts.machineBytes) return MemoryVerdict::Damaged;
    if (limit > 0 && largest > limit) return MemoryVerdict::RequestOverCap;
    return MemoryVerdict::LimitReached;
}

std::string MemoryVerdictText(MemoryVerdict verdict, const MemoryFailureFacts& facts) {
    const std::string bytes = std::to_string(facts.refused.largest);
    switch (verdict) {
        case MemoryVerdict::NotMemory: return {};
        case MemoryVerdict::LimitReached:
            if (LimitInForce(facts.memoryLimit, facts.addressSpaceLimit) == 0) return "out of memory";
            return DescribeLimit(facts.memoryLimit, facts.addressSpaceLimit) + " was reached";
        case MemoryVerdict::RequestOverCap:
            return "one allocation of " + bytes + " bytes is more than " +
                   DescribeLimit(facts.memoryLimit, facts.addressSpaceLimit);
        case MemoryVerdict::Damaged:
        {
            std::string text =
                facts.refused.overCeiling > 0
                    ? "the stored data are damaged: decoding them asked for " + bytes + " bytes at once, more than the " +
                          std::to_string(facts.refused.ceiling) + " bytes they can need"
                    : "the object is damaged: HDF5 asked for " + bytes + " bytes at once, more than this machine's memory";
            const std::string reason = InnermostReason(facts.stack);
            return reason.empty() ? text : text + "; " + reason;
        }
    }
    return {};
}

std::uint64_t MachineMemoryBytes() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    return (static_cast<std::uint64_t>(info.totalram) + info.totalswap) * info.mem_unit;
}

std::uint64_t AddressSpaceLimitBytes() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t LimitInForce(std::uint64_t memoryLimit, std::uint64_t addressSpaceLimit) {
    if (memoryLimit == 0 || addressSpaceLimit == 0) return std::max(memoryLimit, addressSpaceLimit);
    return std::min(memoryLimit, addressSpaceLimit);
}

std::string DescribeLimit(std::uint64_t memoryLimit, std::uint64_t addressSpaceLimit) {
    const std::uint64_t limit = LimitInForce(memoryLimit, addressSpaceLimit);
    if (limit != memoryLimit)
        return "the address-space limit of " + MiB(limit) + " this program was started under (ulimit -v)";
    return "the decoder's memory limit of " + MiB(limit);
}

}  // namespace kovis::hdf
