#pragma once
// Inside the HDF5 layer only: a file driver of our own in front of another, answering small reads
// from larger blocks. HDF5 reads a file's metadata a few dozen bytes at a time (an object header,
// a heap entry, a B-tree node) and a one-element dataset's value beside it; each read costs a
// request to a server, or a system call on a local disk. Walking 100,000 objects took 250,000 of
// them; through the blocks it takes a few hundred.
#include <hdf5.h>

#include <cstddef>

namespace kovis::hdf::detail {

struct BlockCacheShape {
    std::size_t blockBytes;        // reads fetch whole blocks of this size
    std::size_t cacheBytes;        // blocks kept per open file, most recently fetched first
    std::size_t directDataBytes;   // raw data reads from this size on go straight to the file
};

// Reads go to the inner driver that `open` opens (read-only); `countRead` runs after each of its
// reads (requests counted for remote files). `innerSettings` (of `innerSettingsBytes`) travels with
// the file-access list and is handed back to `open`.
struct BlockCacheInner {
    H5FD_t* (*open)(const char* name, unsigned flags, haddr_t maxaddr, const void* innerSettings);
    void (*countRead)(std::size_t bytes);
    bool compareByName;  // remote files: the same address is the same file
};

// Sets `fileAccess` to read through the block cache in front of `inner`. Throws HdfError.
void UseBlockCache(hid_t fileAccess, const BlockCacheInner& inner, const BlockCacheShape& shape,
                   const void* innerSettings, std::size_t innerSettingsBytes);

// The local (POSIX) file driver behind the block cache.
void UseLocalBlockCache(hid_t fileAccess);

}  // namespace kovis::hdf::detail
