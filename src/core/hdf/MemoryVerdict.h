#pragma once
// Whether a failed request ran out of memory, and whose fault that was. HDF5 reports a refused
// allocation and a size field that does not fit its buffer alike ("Resource unavailable"), and a
// damaged object can make it ask for terabytes; only the decoder's allocator knows which
// allocation was refused (core/hdf/FailedAllocations.h).
#include <cstdint>
#include <string>

#include "core/hdf/FailedAllocations.h"

namespace kovis::hdf {

enum class MemoryVerdict {
    NotMemory,       // no allocation was refused: an ordinary failure of the library
    LimitReached,    // what was in use and the refused request together passed the memory cap
    RequestOverCap,  // one request alone is larger than the cap (the machine might still hold it)
    Damaged,         // the library asked for more than the machine has: a size from a damaged object
};

struct MemoryFailureFacts {
    bool fromLibrary = true;        // HDF5 reported it (else an allocation of our own code failed)
    std::string stack;              // HDF5's error stack
    bool watched = false;           // refusals are recorded in this process
    FailedAllocations refused;      // what the allocator refused during the request
    std::uint64_t memoryLimit = 0;  // the cap, bytes (0: none)
    // The process's address-space limit (0: none): the cap, or a lower one it was started under
    // (ulimit -v), which then holds instead.
    std::uint64_t addressSpaceLimit = 0;
    std::uint64_t machineBytes = 0; // physical memory and swap
};

MemoryVerdict JudgeMemoryFailure(const MemoryFailureFacts& facts);

// What the verdict adds to the failure's description ("" for NotMemory).
std::string MemoryVerdictText(MemoryVerdict verdict, const MemoryFailureFacts& facts);

// Physical memory and swap of the machine, bytes.
std::uint64_t MachineMemoryBytes();

// This process's address-space limit (RLIMIT_AS, the soft one), bytes; 0: none.
std::uint64_t AddressSpaceLimitBytes();

// The cap that holds for a process capped at `memoryLimit` (0: none) that was started under an
// address-space limit of `addressSpaceLimit` (0: none): the lower of the two.
std::uint64_t LimitInForce(std::uint64_t memoryLimit, std::uint64_t addressSpaceLimit);

// How a limit is named in messages: the decoder's own cap, or the address-space limit it was
// started under when that is lower.
std::string DescribeLimit(std::uint64_t memoryLimit, std::uint64_t addressSpaceLimit);

}  // namespace kovis::hdf
