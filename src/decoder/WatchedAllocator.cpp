// The decoder's malloc: the C library's, with every refusal recorded (core/hdf/FailedAllocations.h),
// so that a request HDF5 could not allocate can be told apart from the memory cap being reached,
// and with the ceiling on single requests that bounds decoding one attribute or one chunk.
// Defined in the executable, these replace the C library's functions for HDF5, the filter
// plugins and operator new alike. Sanitizer builds keep the sanitizer's allocator.
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "core/hdf/FailedAllocations.h"

#if defined(__SANITIZE_ADDRESS__)
#define KOVIS_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVIS_SANITIZED_ALLOCATOR 1
#endif
#endif

#if !defined(KOVIS_SANITIZED_ALLOCATOR)

namespace {

// A request above the ceiling in force is refused as the memory cap would refuse it.
bool OverCeiling(std::size_t bytes) noexcept {
    const std::uint64_t ceiling = kovis::hdf::CurrentAllocationCeiling();
    if (ceiling == 0 || bytes <= ceiling) return false;
    kovis::hdf::RecordCeilingRefusal(bytes);
    errno = ENOMEM;
    return true;
}

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    if (OverCeiling(size)) return nullptr;
    void* block = __libc_malloc(size);
    if (!block && size > 0) kovis::hdf::RecordFailedAllocation(size);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    std::size_t total = 0;
    if (OverCeiling(__builtin_mul_overflow(count, size, &total) ? SIZE_MAX : total)) return nullptr;
    void* block = __libc_calloc(count, size);
    if (!block && count > 0 && size > 0) {
        std::size_t bytes = 0;
        kovis::hdf::RecordFailedAllocation(__builtin_mul_overflow(count, size, &bytes) ? UINT64_MAX : bytes);
    }
    return block;
}

void* realloc(void* block, std::size_t size) noexcept {
    if (OverCeiling(size)) return nullptr;
    void* moved = __libc_realloc(block, size);
    if (!moved && size > 0) kovis::hdf::RecordFailedAllocation(size);
    return moved;
}

void free(void* block) noexcept { __libc_free(block); }
}

namespace kovis::decoder {
// Called once at start-up: from here on a refusal is known to be recorded.
void WatchAllocations() { hdf::SetFailedAllocationsWatched(true); }
}  // namespace kovis::decoder

#else

namespace kovis::decoder {
void WatchAllocations() {}
}  // namespace kovis::decoder

#endif
