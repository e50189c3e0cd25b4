#pragma once
// Large vectors in huge pages. A vector of many megabytes is filled (zeroed) page by page when it
// is made; on this kind of system a first touch of a 4 KiB page costs about as much as reading
// it, so a 256 MB grid took longer to make than to read. Advising the reserved storage first lets
// the kernel back it with 2 MiB pages where it can (LargeBuffer does the same for its mappings).
#include <cstddef>
#include <vector>

namespace kovis {

// Advises the whole 2 MiB pages inside [data, data + bytes) to be huge pages; only advice.
void AdviseHugePages(void* data, std::size_t bytes);

// A vector of `count` value-initialised elements whose storage was advised before it was touched.
// Throws std::bad_alloc / std::length_error as the vector's own constructor does.
template <typename T>
std::vector<T> MakeLargeVector(std::size_t count) {
    std::vector<T> values;
    values.reserve(count);
    AdviseHugePages(values.data(), count * sizeof(T));
    values.resize(count);
    return values;
}

}  // namespace kovis
