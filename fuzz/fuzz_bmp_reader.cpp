// The BMP reader on any bytes: either a picture whose rows were all filled from the input, or a
// BmpReadError; never a read outside the input or a huge allocation the input does not back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/image/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path: the input becomes a memory file, read through /proc.
    static const int fd = memfd_create("fuzz-bmp", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    kovis::BandImage picture;
    try {
        kovis::ReadBmp("/proc/self/fd/" + std::to_string(fd), picture);
    } catch (const kovis::BmpReadError&) {
        return 0;
    }
    std::uint64_t bytes = kovis::RowStride(picture.width()) * static_cast<std::uint64_t>(picture.height());
    if (picture.width() <= 0 || picture.height() <= 0 || bytes > size) std::abort();
    return 0;
}
