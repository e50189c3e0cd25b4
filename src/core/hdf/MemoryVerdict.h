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
    std::uint64_t machineBytes = 0; // physical memory and swap
};

MemoryVerdict JudgeMemoryFailure(const MemoryFailureFacts& facts);

// What the verdict adds to the failure's description ("" for NotMemory).
std::string MemoryVerdictText(MemoryVerdict verdict, const MemoryFailureFacts& facts);

// Physical memory and swap of the machine, bytes.
std::uint64_t MachineMemoryBytes();

}  // namespace kovis::hdf
