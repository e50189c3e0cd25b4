// Writes the seeds of the BMP reader's fuzz target that are binary: a few small 24-bit pictures
// (bottom-up, top-down, with and without row padding, a larger header). Usage: kovis_fuzz_seeds DIR
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void PutU16(std::string& out, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string Bitmap(std::int32_t width, std::int32_t height, std::uint32_t infoSize) {
    std::uint32_t rows = static_cast<std::uint32_t>(height < 0 ? -height : height);
    std::uint32_t stride = (3 * static_cast<std::uint32_t>(width) + 3) / 4 * 4;
    std::uint32_t offset = 14 + infoSize;
    std::string out = "BM";
    PutU32(out, offset + stride * rows);
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, infoSize);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);   // planes
    PutU16(out, 24);  // bits per pixel
    PutU32(out, 0);   // no compression
    PutU32(out, stride * rows);
    out.append(infoSize - 24, '\0');
    for (std::uint32_t i = 0; i < stride * rows; ++i) out += static_cast<char>(i * 37 + 11);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kovis_fuzz_seeds DIR\n";
        return 2;
    }
    struct Seed {
        const char* name;
        std::int32_t width, height;
        std::uint32_t infoSize;
    } seeds[] = {{"bottom_up_4x3.bmp", 4, 3, 40}, {"top_down_3x2.bmp", 3, -2, 40}, {"padded_1x1.bmp", 1, 1, 40},
                 {"v5_header_5x2.bmp", 5, 2, 124}};
    for (const Seed& seed : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out << Bitmap(seed.width, seed.height, seed.infoSize);
        if (!out) return 1;
    }
    return 0;
}
