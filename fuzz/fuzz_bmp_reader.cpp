// The BMP reader on any bytes: either a picture whose rows were all filled from the input, or a
// BmpReadError; never a read outside the input or a huge allocation the input does not back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/image/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    kovis::BandImage picture;
    try {
        kovis::ReadBmp(in, "input.bmp", picture);
    } catch (const kovis::BmpReadError&) {
        return 0;
    }
    std::uint64_t bytes = kovis::RowStride(picture.width()) * static_cast<std::uint64_t>(picture.height());
    if (picture.width() <= 0 || picture.height() <= 0 || bytes > size) std::abort();
    return 0;
}
